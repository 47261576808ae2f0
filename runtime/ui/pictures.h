#pragma once
// Pictures the image control shows: BMP, ICO and GIF through Qt's own readers, PCX and Windows
// metafiles (WMF) through GraphicsMagick, registered with Qt as one more image format, so every
// image control and icon reads them alike.
#include <string>

namespace zrt {

// Whether the picture file (or built-in icon) `name` decodes, as the image control would load it.
// A missing, truncated or corrupt file, or one declaring a size beyond the decoder's limits, does not.
bool PictureLoads(const std::string& name);

}  // namespace zrt
