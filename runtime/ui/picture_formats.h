#pragma once
// Private: the PCX and WMF decoder behind the image control (see pictures.h), for the runtime and
// its fuzz target.
#include <QByteArray>
#include <QImage>

namespace zrt {

// Limits every decode keeps to, whatever the file declares.
inline constexpr int MaxPictureSide = 8192;                   // pixels per side
inline constexpr long long MaxPicturePixels = 4096LL * 4096;  // pixels in all
inline constexpr long long MaxPictureBytes = 64LL << 20;      // bytes of file read

// "pcx" or "wmf" from the first bytes of a file, empty when neither.
QByteArray SniffForeignPicture(const QByteArray& head);
// Decodes PCX or WMF data (`format` "pcx" or "wmf"); a null image when the data is refused.
QImage DecodeForeignPicture(const QByteArray& data, const QByteArray& format);

}  // namespace zrt
