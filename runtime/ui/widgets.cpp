// The small widgets controls are made of.
#include "runtime/ui/widgets.h"

#include "runtime/ui/definition.h"
#include "runtime/ui/window.h"

#include <QFile>
#include <QPainter>
#include <QStyle>

namespace zrt {

namespace {

QString picturePath(const std::string& name)
{
    if (name.empty()) return {};
    QString n = QString::fromStdString(name);
    for (const QString& candidate : {QString::fromStdString(IconPath(name)), ":/windows/icons/" + n, ":/windows/icons/" + n.toUpper(),
                                     ":/windows/icons/" + n.toLower(), n}) {
        if (QFile::exists(candidate) && !QPixmap(candidate).isNull()) return candidate;
    }
    return {};
}

}  // namespace

QPixmap LoadPicture(const std::string& name)
{
    QString path = picturePath(name);
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

QIcon LoadIcon(const std::string& name)
{
    // From the file, so that every size an icon file holds is there to choose from.
    QString path = picturePath(name);
    return path.isEmpty() ? QIcon() : QIcon(path);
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

StatusSection::StatusSection(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void StatusSection::setText(const QString& text)
{
    if (text == text_) return;
    text_ = text;
    update();
}

QString StatusSection::shownText() const
{
    int room = contentsRect().width() - 2 * margin();
    return fontMetrics().elidedText(text_, Qt::ElideRight, std::max(room, 0));
}

int StatusSection::margin() const { return 3; }

QSize StatusSection::sizeHint() const
{
    // Its width is what the bar gives it (fixed, or the rest), never what its text would like.
    return QSize(minimumWidth(), fontMetrics().height() + 2 * frameWidth() + 2);
}

QSize StatusSection::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void StatusSection::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(contentsRect().adjusted(margin(), 0, -margin(), 0), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

GroupFrame::GroupFrame(const QString& title, bool f, QWidget* parent) : QWidget(parent), framed(f), title_(title)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GroupFrame::setTitle(const QString& title)
{
    title_ = title;
    update();
}

void GroupFrame::paintEvent(QPaintEvent*)
{
    if (!framed && title_.isEmpty()) return;
    QPainter p(this);
    QFontMetrics fm = fontMetrics();
    // The frame's top line runs through the middle of the caption, as on the desktop we come from.
    int top = title_.isEmpty() ? 0 : fm.height() / 2;
    if (framed) {
        QRect r = rect().adjusted(0, top, -2, -2);
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(r);
        p.setPen(palette().color(QPalette::Light));
        p.drawRect(r.translated(1, 1));
    }
    if (!title_.isEmpty()) {
        int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine;
        QRect text = fm.boundingRect(QRect(0, 0, width(), fm.height()), flags, title_).translated(fm.averageCharWidth(), 0);
        text.adjust(-2, 0, 2, 0);
        p.fillRect(text, palette().color(QPalette::Window));
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(text, flags | Qt::AlignHCenter, title_);
    }
}

}  // namespace zrt
