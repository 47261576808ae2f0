// Where windows stand and how large they are: dialog units and pixels, a window's place as the
// procedure reads and sets it, default and first places, keeping top-level windows on the screen,
// the canvas's scroll extent.
#include "runtime/ui/window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace zrt {

namespace {

// Far beyond any screen, far inside int: a stored 2147483647 must not wrap into a small window.
constexpr double PixelLimit = 1 << 24;

int toPixels(double v) { return static_cast<int>(std::lround(std::clamp(v, -PixelLimit, PixelLimit))); }

}  // namespace

int Window::px(int du) const { return toPixels(du * duX); }
int Window::py(int du) const { return toPixels(du * duY); }
int Window::dux(int p) const { return static_cast<int>(std::lround(p / duX)); }
int Window::duy(int p) const { return static_cast<int>(std::lround(p / duY)); }

// A window of the default size takes most of what it opens in, as new windows do on the desktop
// we come from, and never less than its tool bar needs.
QSize Window::defaultClientSize() const
{
    QSize room(px(320), py(200));
    Window* f = AppFrame();
    if (f && f->mdi_ && def_.mdi && !isDialog() && f->mdi_->viewport()->width() > 0) room = f->mdi_->viewport()->size();
    else if (QScreen* s = QApplication::primaryScreen()) room = s->availableGeometry().size() / 2;
    int width = room.width() * 3 / 4, height = room.height() * 3 / 4;
    if (def_.toolBarAt && def_.toolBarAt->width) width = std::max(width, px(*def_.toolBarAt->width));
    return QSize(width, height);
}

// Top-level windows are placed by their client area (inside the window manager's decoration),
// both when read and when set: the decoration arrives only after the window is mapped, and a place
// read with it but set without it would creep by a title bar on every round trip.
static QPoint placeOf(const QWidget* w)
{
    return w->isWindow() ? w->geometry().topLeft() : w->pos();
}

Position Window::position() const
{
    if (top_ && top_->isWindow() && normalPending && normalPlace) return *normalPlace;
    return shownPosition();
}

Position Window::shownPosition() const
{
    Position p;
    if (!top_) return p;
    QWidget* area = client_ ? client_.data() : top_.data();
    QPoint at = placeOf(top_);
    if (isDialog()) {
        if (Window* f = AppFrame()) at -= placeOf(f->top_);
    }
    p.x = dux(at.x());
    p.y = duy(at.y());
    p.width = dux(area->width());
    p.height = duy(area->height() - (toolStrip_ ? toolStrip_->height() : 0));
    return p;
}

void Window::setPosition(const Position& p)
{
    if (!top_) return;
    bool cut = false;
    if (p.width >= 0 && p.height >= 0) {
        int width = p.width, height = p.height;
        if (top_->isWindow()) {
            // Never ask the window system for more than the screen: a size beyond its coordinates
            // comes back cut to a 16-bit range, later than the place the runtime gives here.
            QScreen* screen = top_->screen() ? top_->screen() : QGuiApplication::primaryScreen();
            if (screen) {
                QSize room = screen->availableGeometry().size();
                width = std::min(width, dux(room.width()));
                height = std::min(height, duy(room.height()));
                cut = width < p.width || height < p.height;
            }
        }
        if (frame_) frame_->resize(px(width), py(height));
        else resizeClient(QSize(px(width), py(height) + (toolStrip_ ? toolStrip_->height() : 0)));
    }
    QPoint at(px(p.x), py(p.y));
    if (isDialog()) {
        if (Window* f = AppFrame()) at += placeOf(f->top_);
    }
    if (top_->isWindow()) {
        QRect want(at, top_->size());
        QRect place = fitted(want, cut);
        // Cut to the screen before the decoration was known: cut again once it is.
        oversize = cut || place.size() != want.size();
        if (oversize) top_->resize(place.size());
        top_->setGeometry(place);
        ownPlacement.start();
        normalPending = false;
        fitWhenDecorated();
        if (!top_->isMaximized()) normalPlace = shownPosition();
    } else {
        // A document window keeps to the frame's document area by the same rule as a top-level
        // window to the screen: a place stored under a larger frame (or edited by hand) would
        // otherwise open the window where nobody can see it, with nothing to bring it back.
        // Its size stays as given; one larger than the area stands in the area's top-left corner.
        QWidget* area = top_->parentWidget();
        if (area && !area->rect().isEmpty() && qobject_cast<QMdiSubWindow*>(top_.data())) {
            QRect fit = FitOnScreen(QRect(at, top_->size()), QMargins(), area->rect());
            at = fit.topLeft();
        }
        top_->move(at);
    }
}

void Window::noteOwnMaximize()
{
    normalPending = false;
    ownPlacement.start();
}

void Window::leaveMaximized()
{
    if (top_ && top_->isWindow() && top_->isMaximized() && normalPlace) normalPending = true;
    ownPlacement.start();
}

// A window that fills the work area is maximised, whether or not the desktop has said so yet.
static bool fillsWorkArea(const QWidget* w)
{
    QScreen* screen = w->screen();
    if (!screen) return false;
    QSize area = screen->availableGeometry().size();
    QSize size = w->frameGeometry().size().expandedTo(w->geometry().size());
    return size.width() >= area.width() && size.height() >= area.height() - 32;
}

void Window::noteGeometryChange()
{
    if (!top_ || !top_->isWindow() || !shown_ || closed_) return;
    if (top_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
    bool settling = ownPlacement.isValid() && ownPlacement.elapsed() < 1000;
    Position now = shownPosition();
    if (normalPending) {
        // Back in its normal place: from now on the window reports what it shows.
        if (normalPlace && now.x == normalPlace->x && now.y == normalPlace->y &&
            now.width == normalPlace->width && now.height == normalPlace->height)
            normalPending = false;
        return;
    }
    if (!settling && !fillsWorkArea(top_)) normalPlace = now;
}

void Window::resizeClient(QSize size)
{
    QWidget* area = client_ ? client_.data() : top_.data();
    if (!area) return;
    area->setMinimumSize(0, 0);
    area->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (top_ && top_ != area) {
        // The client sits inside the window's margins (an MDI child's title bar and border).
        QMargins m = top_->contentsMargins();
        if (QLayout* l = top_->layout()) m += l->contentsMargins();
        // A dialog's layout still holds the old size as its minimum: renew it, or a smaller size is refused.
        if (QLayout* l = top_->layout()) l->activate();
        // The window grows before its client, never after: a client grown inside a window still
        // smaller is marked for repainting only as far as the window reaches, and the window's
        // own growing then repaints around the client, not under it. A document window made
        // larger again after Cascade kept its old lower part unpainted that way.
        top_->resize(size + QSize(m.left() + m.right(), m.top() + m.bottom()));
    }
    area->resize(size);
    if (!resizable) area->setFixedSize(size);
}

void Window::setScrollBars(bool horizontal, bool vertical)
{
    hscroll = horizontal;
    vscroll = vertical;
    if (!scroller_) return;
    scroller_->setHorizontalScrollBarPolicy(hscroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    scroller_->setVerticalScrollBarPolicy(vscroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    updateScrollExtent();
}

void Window::updateScrollExtent()
{
    if (!canvas_) return;
    if (!hscroll && !vscroll) {
        canvas_->setMinimumSize(0, 0);
        return;
    }
    QRect used;
    for (auto& c : controls_)
        if (c->widget() && c->parentArea() == canvas_ && !c->hidden_) used |= c->widget()->geometry();
    canvas_->setMinimumSize(hscroll ? used.right() + 1 : 0, vscroll ? used.bottom() + 1 : 0);
}

// Default position: centred on whatever the window opens in.
void Window::centreForFirstShowing()
{
    if (top_->layout()) top_->layout()->activate();
    QSize size = top_->size();
    QRect area;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(top_.data()))
        area = QRect(QPoint(0, 0), sub->mdiArea()->viewport()->size());
    else if (isDialog() && AppFrame()) area = AppFrame()->top_->geometry();
    else if (QScreen* s = QApplication::primaryScreen()) area = s->availableGeometry();
    if (area.isEmpty()) return;
    QPoint at = area.center() - QPoint(size.width() / 2, size.height() / 2);
    // A document window taller or wider than the document area would have its title bar above
    // the area, out of reach: it keeps to the area as a stored place does. (A top-level window is
    // fitted onto the screen once its decoration is known.)
    if (qobject_cast<QMdiSubWindow*>(top_.data())) at = FitOnScreen(QRect(at, size), QMargins(), area).topLeft();
    top_->move(at);
}

namespace {

// Of `length` starting at `from`, how much lies on [lo, lo + room).
long long Overlap(long long from, long long length, long long lo, long long room)
{
    return std::max(0LL, std::min(from + length, lo + room) - std::max(from, lo));
}

// Where `from` goes so that `length` lies on [lo, lo + room), moved the least; the start of the
// room when it is too short.
int Onto(int from, int length, int lo, int room)
{
    if (length >= room) return lo;
    return std::clamp(from, lo, lo + room - length);
}

}  // namespace

QRect FitOnScreen(QRect client, QMargins d, QRect area, bool wholeSize)
{
    if (area.isEmpty()) return client;
    // A window larger than the screen is made to fit it, decoration included; one that fits keeps
    // its size.
    int width = client.width(), height = client.height();
    int roomWidth = std::max(0, area.width() - d.left() - d.right());
    int roomHeight = std::max(0, area.height() - d.top() - d.bottom());
    if (width > area.width() || (wholeSize && width > roomWidth)) width = roomWidth;
    if (height > area.height() || (wholeSize && height > roomHeight)) height = roomHeight;
    int outerWidth = width + d.left() + d.right(), outerHeight = height + d.top() + d.bottom();
    int left = client.x() - d.left(), top = client.y() - d.top();
    // The usual desktop rule: a place stands while the title bar is below the screen's top and
    // most of the window is on the screen; otherwise the window comes wholly onto it.
    bool stands = width == client.width() && height == client.height() && top >= area.top() &&
                  Overlap(left, outerWidth, area.left(), area.width()) * 4 >= 3LL * outerWidth &&
                  Overlap(top, outerHeight, area.top(), area.height()) * 4 >= 3LL * outerHeight;
    if (!stands) {
        left = Onto(left, outerWidth, area.left(), area.width());
        top = Onto(top, outerHeight, area.top(), area.height());
    }
    return QRect(left + d.left(), top + d.top(), width, height);
}

QMargins Window::decoration() const
{
    if (!top_ || !top_->isWindow()) return {};
    QRect inner = top_->geometry(), outer = top_->frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

QRect Window::fitted(QRect client, bool wholeSize) const
{
    if (!top_ || !top_->isWindow()) return client;
    QScreen* screen = QGuiApplication::screenAt(client.center());
    if (!screen) screen = top_->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? FitOnScreen(client, decoration(), screen->availableGeometry(), wholeSize) : client;
}

// The window manager tells the decoration's size only once the window is mapped, and no move or
// resize follows when it does; so the window looks for it a few times after the runtime placed it.
void Window::fitWhenDecorated()
{
    if (!top_ || !top_->isWindow()) return;
    fitTries = 0;
    if (!fitTimer) {
        // Rearmed by hand while it looks, so an idle window holds no running timer.
        fitTimer = new QTimer(this);
        fitTimer->setSingleShot(true);
        fitTimer->setInterval(50);
        connect(fitTimer, &QTimer::timeout, this, [this] {
            bool known = !decoration().isNull();
            if (known) fitOnScreen();
            else if (++fitTries < 40 && top_ && !closed_) fitTimer->start();
        });
    }
    fitTimer->start();
}

void Window::fitOnScreen()
{
    if (!top_ || !top_->isWindow() || closed_) return;
    if (top_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
    QRect now = top_->geometry();
    QRect place = fitted(now, oversize);
    oversize = false;
    if (place == now) return;
    if (place.size() != now.size()) top_->resize(place.size());
    top_->setGeometry(place);
    ownPlacement.start();
    normalPending = false;
    normalPlace = shownPosition();
}

}  // namespace zrt
