// The PCX and WMF decoder: GraphicsMagick behind a small function that takes the file's bytes and
// gives a QImage or nothing.
//
// Safety: the decoder is told the format (never left to guess from the contents, which could
// reach coders that call outside programs), runs on one thread, and works within limits on the
// file's bytes, the picture's sides, its pixels and its memory, with no disk cache, so a file
// declaring a huge picture is refused rather than allocated.
#include "runtime/ui/picture_formats.h"

#include <magick/api.h>

#include <cstring>
#include <mutex>

namespace zrt {

namespace {

void InitialiseDecoder()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Our own SIGTERM handling closes the frame properly; the decoder must not take it over.
        ExceptionInfo exception;
        GetExceptionInfo(&exception);
        InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &exception);
        DestroyExceptionInfo(&exception);
        SetMagickResourceLimit(WidthResource, MaxPictureSide);
        SetMagickResourceLimit(HeightResource, MaxPictureSide);
        SetMagickResourceLimit(PixelsResource, MaxPicturePixels);
        SetMagickResourceLimit(MemoryResource, 512LL << 20);
        SetMagickResourceLimit(MapResource, 512LL << 20);
        SetMagickResourceLimit(DiskResource, 0);
        SetMagickResourceLimit(ThreadsResource, 1);
        SetMagickResourceLimit(ReadResource, MaxPictureBytes * 4);
    });
}

bool IsPcxHeader(const unsigned char* h, int n)
{
    // Manufacturer 10, a known version, RLE (or none), 1, 2, 4 or 8 bits per plane.
    return n >= 128 && h[0] == 0x0A && (h[1] == 0 || h[1] == 2 || h[1] == 3 || h[1] == 4 || h[1] == 5) &&
           (h[2] == 0 || h[2] == 1) && (h[3] == 1 || h[3] == 2 || h[3] == 4 || h[3] == 8);
}

bool IsWmfHeader(const unsigned char* h, int n)
{
    if (n >= 4 && h[0] == 0xD7 && h[1] == 0xCD && h[2] == 0xC6 && h[3] == 0x9A)
        return true;  // the placeable header
    // A bare metafile header: type 1 or 2, a header of 9 words, version 0x0100 or 0x0300.
    return n >= 18 && (h[0] == 1 || h[0] == 2) && h[1] == 0 && h[2] == 9 && h[3] == 0 && h[4] == 0 &&
           (h[5] == 1 || h[5] == 3);
}

}  // namespace

QByteArray SniffForeignPicture(const QByteArray& head)
{
    auto* h = reinterpret_cast<const unsigned char*>(head.constData());
    if (IsWmfHeader(h, static_cast<int>(head.size())))
        return "wmf";
    if (IsPcxHeader(h, static_cast<int>(head.size())))
        return "pcx";
    return {};
}

QImage DecodeForeignPicture(const QByteArray& data, const QByteArray& format)
{
    if (data.isEmpty() || data.size() > MaxPictureBytes || (format != "pcx" && format != "wmf"))
        return {};
    InitialiseDecoder();
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    ImageInfo* info = CloneImageInfo(nullptr);
    // The format named in front of the file name is the only coder GraphicsMagick may use.
    const char* name = format == "pcx" ? "PCX:picture" : "WMF:picture";
    std::strncpy(info->filename, name, MaxTextExtent - 1);
    std::strncpy(info->magick, format == "pcx" ? "PCX" : "WMF", MaxTextExtent - 1);
    info->affirm = MagickTrue;
    info->subimage = 0;
    info->subrange = 1;
    // A metafile is drawn, not stored as pixels: draw it at twice the screen's resolution, so it
    // stays sharp when the image control stretches it over a window.
    if (format == "wmf")
        CloneString(&info->density, "192x192");
    Image* image = BlobToImage(info, data.constData(), static_cast<size_t>(data.size()), &exception);
    QImage out;
    if (image && image->columns > 0 && image->rows > 0 &&
        image->columns <= static_cast<unsigned long>(MaxPictureSide) &&
        image->rows <= static_cast<unsigned long>(MaxPictureSide) &&
        static_cast<long long>(image->columns) * static_cast<long long>(image->rows) <= MaxPicturePixels) {
        QImage pixels(static_cast<int>(image->columns), static_cast<int>(image->rows), QImage::Format_ARGB32);
        // ARGB32 lies in memory as B, G, R, A on the little-endian machines we build for.
        if (!pixels.isNull() && pixels.bytesPerLine() == pixels.width() * 4 &&
            DispatchImage(image, 0, 0, image->columns, image->rows, "BGRA", CharPixel, pixels.bits(), &exception) ==
                MagickPass)
            out = pixels;
    }
    if (image)
        DestroyImageList(image);
    DestroyImageInfo(info);
    DestroyExceptionInfo(&exception);
    return out;
}

}  // namespace zrt
