// Properties of windows and controls as the procedures read and set them, and control positions.
#include "runtime/core/pictures.h"
#include "runtime/ui/listbox.h"
#include "runtime/ui/scheduler.h"
#include "runtime/ui/ui.h"
#include "runtime/ui/widgets.h"
#include "runtime/ui/window.h"

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace zrt {

namespace {

// Every code of Prop is known; the ones without behaviour here are kept for the layers that read
// them (the report layer's preview queue, for one). Any other code is a mistake in the procedure,
// and storing it would hide that.
bool KnownProperty(int prop)
{
    switch (prop) {
    case PropText: case PropXPos: case PropYPos: case PropWidth: case PropHeight: case PropRangeHigh:
    case PropResize: case PropPreviewQueue: case PropPrintOnClose: case PropDefault: case PropDisable:
    case PropHide: case PropVScroll: case PropIcon: case PropMaximize: case PropTimer: case PropHScroll:
    case PropItems: case PropVScrollPos: case PropStatusText: case PropAlrt:
        return true;
    default: return false;
    }
}

// Stops a mistyped code before anything is read or stored. The message gives the code in hex and
// names the target with the window's module and label; prop 255 on control 3 reads "0xFF for
// control 3". The 16-byte buffer has room for "0x", eight digits and the terminator.
void CheckProperty(const char* function, const Window& w, int control, int prop)
{
    if (KnownProperty(prop)) return;
    char code[16];
    std::snprintf(code, sizeof code, "0x%X", static_cast<unsigned>(prop));
    std::string target = control ? "control " + std::to_string(control) : std::string("the window");
    throw std::invalid_argument(std::string(function) + ": unknown property code " + code + " for " + target + " of " +
                                w.definition().module + " " + w.definition().label);
}

// Lenient on purpose of its callers: leading spaces are skipped and reading stops at the first
// character that is no digit, so " 12abc" gives 12 and "1.9" gives 1. from_chars leaves v
// untouched when it fails, so "", "abc", "+5" and a number too large for int all give 0.
int toInt(const std::string& s)
{
    int v = 0;
    auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return 0;
    std::from_chars(s.data() + b, s.data() + s.size(), v);
    return v;
}

// Reads the live widget where it holds the text. When the widget is missing or of another class,
// the case breaks out to the stored text at the end.
std::string controlText(Window& w, Control& c)
{
    QWidget* x = c.widget();
    switch (c.definition()->kind) {
    case ControlKind::Entry:
        if (auto* e = qobject_cast<QLineEdit*>(x)) return e->text().toStdString();
        break;
    case ControlKind::Text:
        if (qobject_cast<QPlainTextEdit*>(x)) return w.textContents(c);
        break;
    case ControlKind::Display:
        // This is the text as shown, after PlainText: a display set to "a|b" reads back with a
        // line break in place of the bar.
        if (auto* l = qobject_cast<QLabel*>(x)) return l->text().toStdString();
        break;
    case ControlKind::Image: return c.iconName();
    case ControlKind::Spin:
        if (auto* s = qobject_cast<QDoubleSpinBox*>(x)) return s->text().toStdString();
        break;
    default: break;
    }
    (void)w;
    // Text set at run time wins over the definition's. It is the raw text, so a prompt or button
    // reads back with its & and | markers.
    return c.textOverride() ? *c.textOverride() : c.definition()->text;
}

void setControlText(Window& w, Control& c, const std::string& t)
{
    QWidget* x = c.widget();
    switch (c.definition()->kind) {
    case ControlKind::Entry:
        // No override is stored for an entry, because controlText reads the line edit itself.
        if (auto* e = qobject_cast<QLineEdit*>(x)) e->setText(QString::fromStdString(t));
        return;
    case ControlKind::Image: {
        c.setIconName(t);
        if (auto* l = qobject_cast<QLabel*>(x)) {
            QSize natural = ShowPicture(l, t);
            // A picture that is not scaled decides the size of its control, so the control is
            // refitted each time the picture changes.
            if (!c.scalesPicture()) w.fitToPicture(c, natural);
        }
        return;
    }
    default: break;
    }
    // Stored ahead of the widget work, so controlText finds it even without a widget. Among labels
    // only a prompt keeps & as a hot letter. Buttons go through dressButton, the same path an icon
    // change takes, and so must be tested before the general QAbstractButton case.
    c.setTextOverride(t);
    if (auto* l = qobject_cast<QLabel*>(x))
        l->setText(c.definition()->kind == ControlKind::Prompt ? QtText(t, true) : PlainText(t));
    else if (c.definition()->kind == ControlKind::Button) w.dressButton(c);
    else if (auto* b = qobject_cast<QAbstractButton*>(x)) b->setText(QtText(t, true));
    else if (auto* g = qobject_cast<GroupFrame*>(x)) g->setTitle(QtText(t, true));
}


// Controls addressed as a range: first..last, or first alone when last is 0.
template <class F>
void forRange(int first, int last, F f)
{
    Window* w = TopWindow();
    if (!w) return;
    // Any last below first means first alone: (5, 0) and (5, 3) both reach only control 5, while
    // (3, 6) reaches 3 to 6. Numbers without a control are skipped.
    if (last < first) last = first;
    for (int n = first; n <= last; ++n)
        if (Control* c = w->control(n)) f(*w, *c);
}

std::string windowProperty(Window& w, int prop, int index)
{
    Position p = w.position();
    switch (prop) {
    case PropText: return w.title();
    case PropXPos: return std::to_string(p.x);
    case PropYPos: return std::to_string(p.y);
    case PropWidth: return std::to_string(p.width);
    case PropHeight: return std::to_string(p.height);
    case PropTimer: return std::to_string(w.timerHundredths());
    case PropIcon: return w.iconName();
    case PropResize: return w.isResizable() ? "1" : "0";
    case PropMaximize: return w.topWidget() && w.topWidget()->isMaximized() ? "1" : "0";
    case PropStatusText: {
        // The status text belongs to the frame, so a window that is not a frame reads the
        // application frame's, and gets "" when none is open. Setting takes the same route.
        Window* f = w.isFrame() ? &w : AppFrame();
        return f ? f->statusText(index) : std::string();
    }
    case PropHScroll: return w.hasHScroll() ? "1" : "0";
    case PropVScroll: return w.hasVScroll() ? "1" : "0";
    case PropDisable: return w.inputEnabled() ? "0" : "1";
    // Without a top widget the window reads as not hidden, just as it reads as not maximized
    // above.
    case PropHide: return w.topWidget() && !w.topWidget()->isVisible() ? "1" : "0";
    // Codes with no case here, such as PropPreviewQueue, come back as the text setWindowProperty
    // stored under the same code and index.
    default: return w.keptProperty(prop, index);
    }
}

void setWindowProperty(Window& w, int prop, const std::string& value, int index)
{
    // Parsed once for all the numeric cases. Text that is no number counts as 0, which switches
    // the on/off properties off.
    int v = toInt(value);
    Position p = w.position();
    switch (prop) {
    case PropText: w.setTitle(value); return;
    // A move passes -1 for both sizes instead of the sizes just read; the width and height cases
    // below hand back the current place with the new size.
    case PropXPos: p.x = v; p.width = p.height = -1; w.setPosition(p); return;
    case PropYPos: p.y = v; p.width = p.height = -1; w.setPosition(p); return;
    case PropWidth: p.width = v; w.setPosition(p); return;
    case PropHeight: p.height = v; w.setPosition(p); return;
    case PropTimer: w.setTimer(v); return;
    case PropIcon: w.setIcon(value); return;
    case PropResize:
        w.setResizable(v != 0);
        return;
    case PropMaximize:
        if (!w.topWidget()) return;
        // The window is told of the change before its widget changes state, in either direction
        // and whether or not it is shown.
        if (!v) {
            w.leaveMaximized();
        } else {
            w.noteOwnMaximize();
        }
        // showMaximized and showNormal would make the widget visible, so they are kept for a
        // window that is open and shown. There, showNormal runs only when the widget is maximized,
        // so clearing the property on a normal window does nothing to its widget.
        if (w.isClosed() || !w.isShown()) {
            // Never shows a window that is closed or not yet activated; it takes the state for later.
            // A hidden top-level window does not move back to its normal place by itself, and
            // FinishProcedure reads that place to save it.
            QRect normal =
                w.topWidget()->isWindow() && w.topWidget()->isMaximized() ? w.topWidget()->normalGeometry() : QRect();
            // Changes the maximized bit alone; other state bits, such as minimized, stay as they
            // are.
            w.topWidget()->setWindowState(v ? (w.topWidget()->windowState() | Qt::WindowMaximized)
                                            : (w.topWidget()->windowState() & ~Qt::WindowMaximized));
            // The normal place was read before the bit was cleared. It stays an invalid rectangle
            // unless the widget was a maximized top-level window, and then the geometry is left
            // alone.
            if (!v && normal.isValid()) w.topWidget()->setGeometry(normal);
            if (!w.isClosed() && v) w.markMaximized();
        } else if (v) w.topWidget()->showMaximized();
        else if (w.topWidget()->isMaximized()) w.topWidget()->showNormal();
        return;
    case PropStatusText: {
        Window* f = w.isFrame() ? &w : AppFrame();
        if (f) f->setStatusText(index, value);
        return;
    }
    // setScrollBars takes both bars at once, so the current state of the other one is passed along
    // to keep it.
    case PropHScroll: w.setScrollBars(v != 0, w.hasVScroll()); return;
    case PropVScroll: w.setScrollBars(w.hasHScroll(), v != 0); return;
    case PropDisable: w.setInputEnabled(v == 0); return;
    case PropHide: if (w.topWidget()) w.topWidget()->setVisible(v == 0); return;
    default: w.keptProperty(prop, index) = value; return;
    }
}

std::string controlProperty(Window& w, Control& c, int prop, int index)
{
    // Null for every control that is not a list box. Such a control answers 0 for the row count
    // and thumb, and its definition answers for the scroll bars.
    auto* list = qobject_cast<ListBox*>(c.widget());
    switch (prop) {
    case PropText: return controlText(w, c);
    case PropXPos: return std::to_string(c.x());
    case PropYPos: return std::to_string(c.y());
    case PropWidth: return std::to_string(c.width());
    case PropHeight: return std::to_string(c.height());
    case PropHide: return c.isHidden() ? "1" : "0";
    case PropDisable: return c.isDisabled() ? "1" : "0";
    case PropDefault: return c.isDefault() ? "1" : "0";
    case PropIcon: return c.iconName();
    case PropItems: return std::to_string(list ? list->rowsThatFit() : 0);
    case PropVScrollPos: return std::to_string(list ? list->thumb() : 0);
    case PropVScroll:
        // Only a bar that is switched off altogether reads as "0"; one that appears as needed
        // counts as present.
        if (list) return list->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? "0" : "1";
        return c.definition()->vscroll ? "1" : "0";
    case PropHScroll:
        if (list) return list->horizontalScroll() ? "1" : "0";
        return c.definition()->hscroll ? "1" : "0";
    case PropRangeHigh:
        // The spin box keeps its maximum as a double and the cast drops the fraction, so 99.5
        // reads as "99".
        if (auto* s = qobject_cast<QDoubleSpinBox*>(c.widget()))
            return std::to_string(static_cast<long long>(s->maximum()));
        return "0";
    case PropAlrt: {
        // An index for which no alert was set reads as "0".
        auto it = c.alerts().find(index);
        return std::to_string(it == c.alerts().end() ? 0 : it->second);
    }
    // Codes that act only on windows, such as PropTimer, land here for a control and are merely
    // kept text.
    default: return c.keptProperty(prop, index);
    }
}

void setControlProperty(Window& w, Control& c, int prop, const std::string& value, int index)
{
    int v = toInt(value);
    auto* list = qobject_cast<ListBox*>(c.widget());
    switch (prop) {
    case PropText: setControlText(w, c, value); return;
    // Each of these four changes one value and passes the control's current ones for the rest, in
    // the order x, y, width, height.
    case PropXPos: w.moveControl(c, {v, c.y(), c.width(), c.height()}); return;
    case PropYPos: w.moveControl(c, {c.x(), v, c.width(), c.height()}); return;
    // Only a change of width or height marks the control as sized at run time, and it does so
    // before the move; changing x or y does not.
    case PropWidth: c.noteSizedAtRunTime(); w.moveControl(c, {c.x(), c.y(), v, c.height()}); return;
    case PropHeight: c.noteSizedAtRunTime(); w.moveControl(c, {c.x(), c.y(), c.width(), v}); return;
    case PropHide: w.hideControl(c, v != 0); return;
    case PropDisable: w.disableControl(c, v != 0); return;
    case PropDefault: w.makeDefault(c, v != 0); return;
    case PropIcon:
        // The name is kept for every kind of control, so it can be read back, but only buttons and
        // images are redrawn.
        c.setIconName(value);
        if (c.definition()->kind == ControlKind::Button) w.dressButton(c);
        else if (c.definition()->kind == ControlKind::Image) setControlText(w, c, value);
        return;
    case PropVScrollPos: if (list) list->setThumb(v); return;
    case PropHScroll:
        if (list) list->setHorizontalScroll(v != 0);
        return;
    case PropVScroll:
        if (list) list->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        return;
    case PropRangeHigh:
        // Qt pulls the current value into the new range: a box showing 50 shows 20 once its
        // maximum becomes 20.
        if (auto* s = qobject_cast<QDoubleSpinBox*>(c.widget())) s->setMaximum(v);
        return;
    case PropAlrt:
        // Indexes run from 1 to 255; a write to 0 or 256 is dropped without an error.
        if (index < 1 || index > 255) return;
        c.setAlert(index, v);
        return;
    default: c.keptProperty(prop, index) = value; return;
    }
}

}  // namespace

// Control 0 stands for the window itself. Without a window the result is empty and the code goes
// unchecked; with one, an unknown code throws even when the control does not exist. The window may
// already be closed, since TopWindow returns it until it is disposed.
std::string GetProperty(int control, int prop, int index)
{
    Window* w = TopWindow();
    if (!w) return {};
    CheckProperty("GetProperty", *w, control, prop);
    if (control == 0) return windowProperty(*w, prop, index);
    Control* c = w->control(control);
    return c ? controlProperty(*w, *c, prop, index) : std::string();
}

// Goes through the text form, so an absent control or a text such as "abc" gives 0.
int GetPropertyInt(int control, int prop, int index) { return toInt(GetProperty(control, prop, index)); }

void SetProperty(int control, int prop, const std::string& value, int index)
{
    Window* w = TopWindow();
    if (!w) return;
    CheckProperty("SetProperty", *w, control, prop);
    if (control == 0) { setWindowProperty(*w, prop, value, index); return; }
    // A number without a control is passed over silently, after the code has been checked.
    if (Control* c = w->control(control)) setControlProperty(*w, *c, prop, value, index);
}

// Passing a std::string selects the overload above, so both forms share its checks.
void SetProperty(int control, int prop, int value, int index) { SetProperty(control, prop, std::to_string(value), index); }

void SetPropertyFromVariable(int control, int prop, const VarRef& var, int index)
{
    SetProperty(control, prop, var.text(), index);
}

Position GetPosition(int control)
{
    Window* w = TopWindow();
    if (!w) return {};
    if (control == 0) return w->position();
    Control* c = w->control(control);
    return c ? Position{c->x(), c->y(), c->width(), c->height()} : Position{};
}

void SetPosition(int control, const Position& p)
{
    Window* w = TopWindow();
    if (!w) return;
    if (control == 0) { w->setPosition(p); return; }
    if (Control* c = w->control(control)) {
        w->moveControl(*c, p);
    }
}

namespace {
// While empty, the platform's name decides; a value set here holds for the whole program until it
// is replaced or cleared.
std::optional<bool> placesOverride;

bool PlatformPlacesWindows()
{
    if (placesOverride) return *placesOverride;
    // Wayland compositors choose where top-level windows go; a move request is ignored.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
}  // namespace

void OverridePlatformPlacesWindows(std::optional<bool> places) { placesOverride = places; }

bool WindowCanBePlaced()
{
    Window* w = TopWindow();
    if (!w || !w->topWidget()) return false;
    // A widget that is not top-level, such as a subwindow inside the frame, is placed by Qt within
    // its parent, so the platform has a say only over top-level windows.
    return !w->topWidget()->isWindow() || PlatformPlacesWindows();
}

void HideControls(int first, int last) { forRange(first, last, [](Window& w, Control& c) { w.hideControl(c, true); }); }
void UnhideControls(int first, int last)
{
    forRange(first, last, [](Window& w, Control& c) { w.hideControl(c, false); });
}
void EnableControl(int first, int last)
{
    // disableControl's flag means "disabled", so enabling passes false.
    forRange(first, last, [](Window& w, Control& c) { w.disableControl(c, false); });
}
void DisableControl(int first, int last)
{
    forRange(first, last, [](Window& w, Control& c) { w.disableControl(c, true); });
}

}  // namespace zrt
