// Fuzz target: the picture decoders behind the image control. Every input is offered to Qt's own
// readers (BMP, ICO, GIF) and to our PCX and WMF decoder, as the graphics viewer would offer a file
// of any name; none may crash, hang or allocate beyond the decoders' limits.
#include "runtime/ui/picture_formats.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static int argc = 1;
    static char name[] = "picture_fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);
    QImageReader::setAllocationLimit(256);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const char* format : {"bmp", "ico", "gif"}) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        QImage image = reader.read();
        (void)image;
    }
    for (const char* format : {"pcx", "wmf"}) {
        QImage image = zrt::DecodeForeignPicture(bytes, format);
        if (!image.isNull() && (image.width() > zrt::MaxPictureSide || image.height() > zrt::MaxPictureSide))
            __builtin_trap();
    }
    (void)zrt::SniffForeignPicture(bytes.left(128));
    return 0;
}
