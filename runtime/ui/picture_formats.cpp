// PCX and WMF for the image control (picture_decoder.cpp), offered to Qt as an image format plugin
// linked into the program. Qt reads BMP, ICO and GIF itself; a file named .pcx or .wmf, or one
// whose first bytes say it is one, comes here.
#define QT_STATICPLUGIN
#include "runtime/ui/picture_formats.h"

#include "runtime/ui/pictures.h"
#include "runtime/ui/widgets.h"

#include <QIODevice>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QtPlugin>

namespace zrt {

bool PictureLoads(const std::string& name) { return !LoadPicture(name).isNull(); }

namespace {

class ForeignPictureHandler : public QImageIOHandler {
public:
    explicit ForeignPictureHandler(QByteArray format) : format_(std::move(format)) {}
    bool canRead() const override
    {
        if (!device())
            return false;
        QByteArray sniffed = SniffForeignPicture(device()->peek(128));
        return !sniffed.isEmpty() || !format_.isEmpty();
    }
    bool read(QImage* image) override
    {
        if (!device())
            return false;
        QByteArray data = device()->read(MaxPictureBytes + 1);
        QByteArray format = SniffForeignPicture(data.left(128));
        if (format.isEmpty())
            format = format_;
        *image = DecodeForeignPicture(data, format);
        return !image->isNull();
    }

private:
    QByteArray format_;
};

}  // namespace
}  // namespace zrt

class ZelmoPictureFormats : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "picture_formats.json")
public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override
    {
        if (format == "pcx" || format == "wmf")
            return CanRead;
        if (!format.isEmpty())
            return {};
        if (device && device->isReadable() && !zrt::SniffForeignPicture(device->peek(128)).isEmpty())
            return CanRead;
        return {};
    }
    QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override
    {
        QByteArray f = format == "pcx" || format == "wmf" ? format : QByteArray();
        auto* handler = new zrt::ForeignPictureHandler(f);
        handler->setDevice(device);
        handler->setFormat(f.isEmpty() ? QByteArray("pcx") : f);
        return handler;
    }
};

// Registered when this file is linked, which every program showing pictures does (PictureLoads).
Q_IMPORT_PLUGIN(ZelmoPictureFormats)

#include "picture_formats.moc"
