// The small widgets controls are made of.
#include "runtime/ui/widgets.h"

#include "runtime/ui/definition.h"
#include "runtime/ui/window.h"

#include <QFile>
#include <QPicture>
#include <QPainter>
#include <QStyle>

#include <algorithm>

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

QSize ShowPicture(QLabel* label, const std::string& name)
{
    QPixmap pic = LoadPicture(name);
    if (!pic.isNull()) {
        label->setPixmap(pic);
        return pic.size();
    }
    // A drawing: a QPicture file as QPicture::save writes it, or compressed with qCompress (the
    // report runtime's page files).
    QPicture drawing;
    QFile file(QString::fromStdString(name));
    if (!name.empty() && file.open(QIODevice::ReadOnly)) {
        QByteArray data = file.readAll();
        QByteArray unpacked = data.startsWith("QPIC") ? data : qUncompress(data);
        if (unpacked.startsWith("QPIC")) drawing.setData(unpacked.constData(), static_cast<uint>(unpacked.size()));
        if (!drawing.isNull()) {
            label->setPicture(drawing);
            return drawing.boundingRect().size();
        }
    }
    label->setPixmap(QPixmap());
    return {};
}

QIcon LoadIcon(const std::string& name)
{
    // From the file, so that every size an icon file holds is there to choose from.
    QString path = picturePath(name);
    return path.isEmpty() ? QIcon() : QIcon(path);
}

void RuntimeDialog::reject()
{
    if (!closing && !win->isClosed()) win->postUser(EventCloseWindow, 0);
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

StatusStrip::StatusStrip(QWidget* parent) : QWidget(parent) {}

void StatusStrip::add(StatusSection* section, int width)
{
    section->setParent(this);
    sections_.emplace_back(section, width);
    section->show();
    updateGeometry();
    arrange();
}

QSize StatusStrip::sizeHint() const
{
    int width = 0, height = 0;
    for (auto& [section, w] : sections_) {
        width += std::max(w, 0) + Gap;
        height = std::max(height, section->sizeHint().height());
    }
    return QSize(width, height);
}

// The bar may be as narrow as the frame: the sections clip, they never hold the frame wide.
QSize StatusStrip::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void StatusStrip::resizeEvent(QResizeEvent*) { arrange(); }

void StatusStrip::arrange()
{
    if (sections_.empty()) return;
    const int count = static_cast<int>(sections_.size());
    int room = std::max(0, width() - Gap * (count - 1));
    long long fixedSum = 0;
    bool hasRest = false;
    for (auto& [section, w] : sections_) {
        if (w < 0) hasRest = true;
        else fixedSum += w;
    }
    // What the variable section keeps at least: a few words of a menu item's message.
    int rest = hasRest ? std::min(room / 4, fontMetrics().averageCharWidth() * 8) : 0;
    std::vector<int> widths;
    if (fixedSum + rest <= room) {
        for (auto& [section, w] : sections_) widths.push_back(w < 0 ? 0 : w);
        rest = room - static_cast<int>(fixedSum);
    } else {
        // Short of room: the sections of fixed width give it up from the left, so that the ones at
        // the right end (the date and the clock) stay whole longest.
        long long deficit = fixedSum + rest - room;
        for (auto& [section, w] : sections_) {
            int width = w < 0 ? 0 : w;
            if (w >= 0 && deficit > 0) {
                int give = static_cast<int>(std::min<long long>(deficit, width));
                width -= give;
                deficit -= give;
            }
            widths.push_back(width);
        }
    }
    if (hasRest) {
        int restCount = 0;
        for (auto& [section, w] : sections_) restCount += w < 0;
        for (int i = 0; i < count; ++i)
            if (sections_[i].second < 0) widths[i] = rest / restCount;
    }
    int x = 0;
    for (int i = 0; i < count; ++i) {
        int w = std::min(widths[i], std::max(0, width() - x));
        sections_[i].first->setGeometry(x, 0, w, height());
        sections_[i].first->setVisible(w > 0);
        x += w + Gap;
    }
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
