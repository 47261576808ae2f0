// The small widgets controls are made of.
#include "runtime/ui/widgets.h"

#include "runtime/ui/definition.h"
#include "runtime/ui/window.h"

#include <QFile>
#include <QPainter>

namespace zrt {

QPixmap LoadPicture(const std::string& name)
{
    if (name.empty()) return {};
    QString n = QString::fromStdString(name);
    for (const QString& candidate : {QString::fromStdString(IconPath(name)), ":/windows/icons/" + n, ":/windows/icons/" + n.toUpper(),
                                     ":/windows/icons/" + n.toLower(), n}) {
        if (QFile::exists(candidate)) {
            QPixmap p(candidate);
            if (!p.isNull()) return p;
        }
    }
    return {};
}

void RuntimeDialog::reject()
{
    if (!closing && !win->closed) win->postUser(EventCloseWindow, 0);
}

BoxWidget::BoxWidget(std::optional<unsigned> b, std::optional<unsigned> f, QWidget* parent)
    : QWidget(parent), border(b), fill(f)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BoxWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QRect r = rect().adjusted(0, 0, -1, -1);
    if (fill) p.fillRect(rect(), QColor(QRgb(Rgb(*fill))));
    if (border) {
        p.setPen(QColor(QRgb(Rgb(*border))));
        p.drawRect(r);
    }
}

LineWidget::LineWidget(unsigned c, QWidget* parent) : QWidget(parent), colour(c)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(QColor(QRgb(Rgb(colour))));
    if (height() <= 2) p.drawLine(0, 0, width() - 1, 0);
    else if (width() <= 2) p.drawLine(0, 0, 0, height() - 1);
    else if (rising) p.drawLine(0, height() - 1, width() - 1, 0);
    else p.drawLine(0, 0, width() - 1, height() - 1);
}

}  // namespace zrt
