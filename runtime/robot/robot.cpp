/*
 * Drives the program's own windows, message boxes, file dialogs and help window from inside the
 * same process, by sending Qt events and calling widgets. Robot runs the event loop until
 * something is open and then hands out a small reference to it. A reference keeps only a handle or
 * an address and looks the object up again when it is used, so one that has gone gives an error
 * instead of a stale access. Input is delivered synchronously, but work it queues runs only when
 * events are processed, so a test calls one of the waiting methods or settle() before it looks at
 * such results. The destructor takes down whatever is still open, so that the next Robot starts
 * from an empty program.
 */
#include "runtime/robot/robot.h"

#include "runtime/ui/dialogs.h"
#include "runtime/ui/listbox.h"
#include "runtime/ui/scheduler.h"
#include "runtime/ui/window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QListWidget>
#include <QMouseEvent>
#include <QWheelEvent>

#include <sstream>

// Exported by QtGui for test drivers: runs the shortcut machinery for a key as a real key press would.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false, ushort count = 1);

namespace zrt {
void EnsureApplication();
bool MouseCursorBusy();
}

namespace zrt::robot {

namespace {

// Names a control in failure messages: the number 5 gives "control 5", a name is shown as it is.
std::string idText(const ControlId& c)
{
    return std::holds_alternative<int>(c) ? "control " + std::to_string(std::get<int>(c)) : std::get<std::string>(c);
}

// The slice is an upper limit, not a pause: processEvents returns as soon as no event is pending.
void spin(std::chrono::milliseconds slice)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(slice.count()));
}

// Expects a control that has a widget, which WindowRef::control() has checked before it returns
// one.
ListBox* listOf(Control* c)
{
    auto* list = qobject_cast<ListBox*>(c->widget());
    if (!list) throw Failure(c->definition()->name + " is not a list box");
    return list;
}

// Sends one key, press and release, given as a key code with its modifier bits. When the caller
// gives no text, the text a keyboard would produce is worked out first, because Qt's edit widgets
// insert an event's text and not its key.
void sendKey(QWidget* target, int code, const QString& text = {})
{
    QKeySequence seq = SequenceOfKey(code);
    QKeyCombination k = seq[0];
    QString t = text;
    if (t.isEmpty()) {
        // The low byte is the key without its modifiers. A plain 'A' (0x41) gives "A" and is then
        // lowered to "a"; with KeyShift it stays "A"; with KeyCtrl or KeyAlt it gets no text, so
        // it cannot be typed into a field by accident. A KeyPrintable code keeps its character
        // exactly, without lowering.
        int base = code & 0xFF;
        if (base == KeyEnter) t = "\r";
        else if (code & KeyPrintable) t = QChar(base);
        else if (!(code & (KeyCtrl | KeyAlt)) && (base == 0x20 || (base >= '0' && base <= '9') || (base >= 'A' && base <= 'Z')))
            t = QChar(base);
        if (!t.isEmpty() && !(code & (KeyShift | KeyPrintable))) t = t.toLower();
    }
    // As the window system does: the shortcut map (hot keys, prompts' hot letters) sees the key first,
    // unless the focused control claims it.
    if (qt_sendShortcutOverrideEvent(target, 0, k.key(), k.keyboardModifiers(), t)) return;
    QKeyEvent press(QEvent::KeyPress, k.key(), k.keyboardModifiers(), t);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k.key(), k.keyboardModifiers(), t);
    QCoreApplication::sendEvent(target, &release);
}

// Removes the hot-letter marks, so that "&File" reads and compares as "File".
QString stripHot(QString s)
{
    s.remove('&');
    return s;
}

}  // namespace

// ---- WindowRef ------------------------------------------------------------------------------

Window* WindowRef::window() const
{
    // Looked up by handle at each use and not kept as a pointer: a window disposed meanwhile gives
    // a Failure here.
    Window* w = FindWindow(handle_);
    if (!w) throw Failure("window " + label_ + " has gone");
    return w;
}

// Finds a control by number or by name. A control without a widget counts as missing too, which is
// why the callers use widget() without testing it.
Control* WindowRef::control(ControlId id) const
{
    Window* w = window();
    Control* c = std::holds_alternative<int>(id) ? w->control(std::get<int>(id)) : w->controlByName(std::get<std::string>(id));
    if (!c || !c->widget()) throw Failure(label_ + " has no " + idText(id));
    return c;
}

// Unlike the other queries this does not throw when the window object is gone: both a closed and a
// disposed window give false. Robot::waitClosed() polls it and depends on that.
bool WindowRef::open() const
{
    Window* w = FindWindow(handle_);
    return w && !w->isClosed();
}

std::string WindowRef::title() const { return window()->title(); }
Position WindowRef::position() const { return window()->position(); }

// 0 when no control of the window has the focus.
int WindowRef::focused() const
{
    Control* c = window()->focused();
    return c ? c->number() : 0;
}

int WindowRef::number(const std::string& name) const { return control(name)->number(); }

// Reads what the widget shows, by widget type. An image gives its icon's name, since it has no
// text; a widget of a type not handled here gives an empty string.
std::string WindowRef::text(ControlId id) const
{
    Control* c = control(id);
    QWidget* x = c->widget();
    if (auto* e = qobject_cast<QLineEdit*>(x)) return e->text().toStdString();
    if (auto* e = qobject_cast<QPlainTextEdit*>(x)) return e->toPlainText().toStdString();
    if (auto* s = qobject_cast<QDoubleSpinBox*>(x)) return s->text().toStdString();
    if (auto* l = qobject_cast<QLabel*>(x)) {
        if (c->definition()->kind == ControlKind::Image) return c->iconName();
        // What a reader sees: a right-aligned number's leading blanks are only its alignment.
        return (c->definition()->kind == ControlKind::Prompt ? stripHot(l->text()) : l->text().trimmed()).toStdString();
    }
    if (auto* b = qobject_cast<QAbstractButton*>(x)) {
        // A button showing only its icon still has its text, as its accessible name.
        QString shown = b->text().isEmpty() ? b->accessibleName() : stripHot(b->text());
        return shown.toStdString();
    }
    return {};
}

bool WindowRef::shown(ControlId id) const
{
    Control* c = control(id);
    // isVisibleTo asks whether the control would show if its window did, so a control of a window
    // that is itself hidden still counts as shown, while one inside a hidden parent does not.
    return !c->isHidden() && c->widget()->isVisibleTo(window()->topWidget());
}

bool WindowRef::enabled(ControlId id) const
{
    Control* c = control(id);
    // Qt reports a widget as disabled also when one of its parents is disabled.
    return c->widget()->isEnabled();
}

Position WindowRef::position(ControlId id) const
{
    Control* c = control(id);
    return {c->x(), c->y(), c->width(), c->height()};
}

// The texts of all rows in the list box's own numbering, which starts at 1; an empty list gives an
// empty vector.
std::vector<std::vector<std::string>> WindowRef::rows(ControlId id) const
{
    ListBox* list = listOf(control(id));
    std::vector<std::vector<std::string>> all;
    for (int r = 1; r <= list->count(); ++r) all.push_back(list->rowTexts(r));
    return all;
}

std::vector<std::string> WindowRef::row(ControlId id, int n) const { return listOf(control(id))->rowTexts(n); }
int WindowRef::choice(ControlId id) const { return listOf(control(id))->choice(); }
int WindowRef::thumb(ControlId id) const { return listOf(control(id))->thumb(); }
int WindowRef::items(ControlId id) const { return listOf(control(id))->rowsThatFit(); }

std::string WindowRef::status(int section) const
{
    Window* w = window();
    // A window other than the frame reports the frame's status line; with no frame open the text
    // is empty.
    Window* f = w->isFrame() ? w : AppFrame();
    return f ? f->statusText(section) : std::string();
}

// False for an unchecked button and also for a control that is no button at all; only a missing
// control throws.
bool WindowRef::checked(ControlId id) const
{
    auto* b = qobject_cast<QAbstractButton*>(control(id)->widget());
    return b && b->isChecked();
}

void WindowRef::focus(ControlId id) const
{
    Control* c = control(id);
    // The window is activated first, because Qt gives a widget the keyboard focus only in the
    // active window. The Tab reason makes a line edit select its content, as when a user tabs into
    // it.
    activate();
    c->widget()->setFocus(Qt::TabFocusReason);
}

// Replaces the content of an entry control. A disabled control is refused here, because events
// sent directly, or text set by a call, could otherwise change it where a user could not.
void WindowRef::type(ControlId id, const std::string& text) const
{
    Control* c = control(id);
    if (!c->widget()->isEnabled()) throw Failure(idText(id) + " of " + label_ + " is disabled");
    focus(id);
    if (auto* e = qobject_cast<QLineEdit*>(c->widget())) {
        e->selectAll();
        e->del();
        // One key event for each character, so the field's validator, mask and length limit apply
        // as they do to real typing. The key is 0 because only the text matters to the field.
        for (QChar ch : QString::fromStdString(text)) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(e, &press);
        }
        // Only a field left quite empty is a failure. A field that takes digits only, given "12x",
        // keeps "12" and passes; empty text just clears the field.
        if (e->text().isEmpty() && !text.empty()) throw Failure(idText(id) + " took none of the text");
        // Sent even if no character changed anything, as with empty text typed into an empty
        // field, so listeners hear of an edit in that case too.
        emit e->textEdited(e->text());
        return;
    }
    if (auto* t = qobject_cast<QPlainTextEdit*>(c->widget())) {
        t->selectAll();
        t->insertPlainText(QString::fromStdString(text));
        // The text went in with one call and not as keys, so the control is told by hand that it
        // has changed.
        c->markDirty();
        return;
    }
    if (auto* s = qobject_cast<QDoubleSpinBox*>(c->widget())) {
        // With the old number selected, the first character replaces it instead of being added to
        // it.
        s->selectAll();
        for (QChar ch : QString::fromStdString(text)) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(s, &press);
        }
        // Turns the typed text into the box's value now; otherwise Qt may leave that until Enter
        // or the loss of focus.
        s->interpretText();
        return;
    }
    throw Failure(idText(id) + " of " + label_ + " takes no typing");
}

void WindowRef::press(ControlId id) const
{
    Control* c = control(id);
    auto* b = qobject_cast<QAbstractButton*>(c->widget());
    if (!b) throw Failure(idText(id) + " of " + label_ + " is not a button");
    // click() does nothing, silently, on a disabled button and does work on a hidden one. Both are
    // turned into a Failure, so a test cannot press what a user could not.
    if (!b->isEnabled() || !b->isVisibleTo(window()->topWidget()))
        throw Failure(idText(id) + " of " + label_ + " cannot be pressed (disabled or hidden)");
    b->click();
}

// Gives the control the focus and sends the key `repeat` times. The target is taken once, so the
// repeats all go to this control even if an earlier one moved the focus. A repeat of 0 only sets
// the focus.
void WindowRef::key(ControlId id, int code, int repeat) const
{
    Control* c = control(id);
    focus(id);
    QWidget* target = c->widget();
    for (int i = 0; i < repeat; ++i) sendKey(target, code);
}

void WindowRef::key(int code) const
{
    activate();
    QWidget* target = QApplication::focusWidget();
    Window* w = window();
    // The focus may be nowhere or in another window. The key then goes to this window's canvas, or
    // to its top widget when it has no canvas.
    if (!target || !w->topWidget()->isAncestorOf(target))
        target = w->canvasWidget() ? w->canvasWidget() : w->topWidget();
    sendKey(target, code);
}

// Sends the characters to the control as plain key presses, keeping its present content. Unlike
// key(), this skips the shortcut map and sends no releases, so a letter here cannot set off a hot
// key that way.
void WindowRef::keys(ControlId id, const std::string& text) const
{
    Control* c = control(id);
    focus(id);
    for (QChar ch : QString::fromStdString(text)) {
        // Qt numbers letter keys by their capitals: 'c' gives Key_A + ('C' - 'A') = 0x43, which is
        // Key_C, whereas its own code 0x63 would not be. Other characters use their own code,
        // which matches Qt's key codes for digits and ASCII punctuation.
        int qtKey = ch.isLetter() ? Qt::Key_A + (ch.toUpper().unicode() - 'A') : ch.unicode();
        QKeyEvent press(QEvent::KeyPress, qtKey, ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(c->widget(), &press);
    }
}

// What a click does depends on the widget: a list box gets the mouse on the given row, a button is
// clicked, and any other control only takes the focus. `row` matters for list boxes alone.
void WindowRef::click(ControlId id, int row) const
{
    Control* c = control(id);
    if (auto* list = qobject_cast<ListBox*>(c->widget())) {
        focus(id);
        // Find the row's place on screen by asking the list itself.
        int y = 0;
        // Tries each pixel line from the top, so y ends at the row's upper edge. When no line
        // matches, y ends at the viewport's height and the test below reports a row that is
        // scrolled out of view or does not exist. The click itself goes 2 pixels lower, clear of
        // the edge.
        for (; y < list->viewport()->height(); ++y)
            if (list->rowAt(y) == row) break;
        if (list->rowAt(y) != row) throw Failure("row " + std::to_string(row) + " of " + idText(id) + " is not shown");
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, y + 2), QPointF(5, y + 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, y + 2), QPointF(5, y + 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &release);
        return;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(c->widget())) {
        if (!b->isEnabled()) throw Failure(idText(id) + " is disabled");
        b->click();
        return;
    }
    focus(id);
}

void WindowRef::doubleClick(ControlId id, int row) const
{
    Control* c = control(id);
    ListBox* list = listOf(c);
    // A real double-click begins with a complete click, so the list gets press and release first
    // and the double-click event after them.
    click(id, row);
    // The row is searched for again, since handling the click may have scrolled the list.
    int y = 0;
    for (; y < list->viewport()->height(); ++y)
        if (list->rowAt(y) == row) break;
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, y + 2), QPointF(5, y + 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &dbl);
}

void WindowRef::wheel(ControlId id, int notches) const
{
    ListBox* list = listOf(control(id));
    QPointF at(5, 5);
    // Qt counts 120 units for one wheel notch, positive when turned away from the user. So notches
    // = -2 sends -240, two notches towards the user, which normally scrolls down.
    QWheelEvent ev(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list->viewport(), &ev);
}

void WindowRef::scroll(ControlId id, Scroll request) const
{
    ListBox* list = listOf(control(id));
    // The requests become scroll bar actions, so the list is told through its scroll bar as when a
    // user works the arrows, the trough or the ends. A request not listed below stays
    // SliderNoAction and moves nothing.
    QAbstractSlider::SliderAction a = QAbstractSlider::SliderNoAction;
    switch (request) {
    case Scroll::LineUp: a = QAbstractSlider::SliderSingleStepSub; break;
    case Scroll::LineDown: a = QAbstractSlider::SliderSingleStepAdd; break;
    case Scroll::PageUp: a = QAbstractSlider::SliderPageStepSub; break;
    case Scroll::PageDown: a = QAbstractSlider::SliderPageStepAdd; break;
    case Scroll::Top: a = QAbstractSlider::SliderToMinimum; break;
    case Scroll::Bottom: a = QAbstractSlider::SliderToMaximum; break;
    }
    list->verticalScrollBar()->triggerAction(a);
}

void WindowRef::dragThumb(ControlId id, int pos) const
{
    QScrollBar* bar = listOf(control(id))->verticalScrollBar();
    // The order imitates a drag. While the slider is down, setting its position signals a moved
    // thumb and not just a new value; letting it go signals the release. Qt limits the position to
    // the bar's range.
    bar->setSliderDown(true);
    bar->setSliderPosition(pos);
    bar->setSliderDown(false);
}

void WindowRef::spin(ControlId id, int steps) const
{
    auto* s = qobject_cast<QDoubleSpinBox*>(control(id)->widget());
    if (!s) throw Failure(idText(id) + " is not a spin box");
    // Same path as the arrows of the spin box; negative steps go down.
    s->stepBy(steps);
}

void WindowRef::resize(int width, int height) const
{
    Window* w = window();
    // px and py turn the given measures into pixels. The frame is resized as a whole window. Other
    // windows get a client area, to which the tool strip's height is added so that `height` means
    // the space without it: 400 pixels with a strip of 30 makes a client area of 430.
    if (w->frameWindow()) w->frameWindow()->resize(w->px(width), w->py(height));
    else
        w->resizeClient(
            QSize(w->px(width), w->py(height) + (w->toolStripWidget() ? w->toolStripWidget()->height() : 0)));
}

void WindowRef::minimize() const
{
    Window* w = window();
    // Only a window inside the frame's document area can be minimized; the frame itself and
    // free-standing windows are refused.
    if (w->frameWindow() || !qobject_cast<QMdiSubWindow*>(w->topWidget()))
        throw Failure(label_ + " is not a document window");
    w->topWidget()->showMinimized();
}

void WindowRef::close() const
{
    Window* w = window();
    // Sends only the request to close. Unlike QWidget::close(), nothing here hides the window
    // afterwards, so the outcome is up to the window's own handler; waitClosed() tells when it has
    // really closed.
    QCloseEvent ev;
    QCoreApplication::sendEvent(w->topWidget(), &ev);
}

// Chooses an item by its number. The menu belongs to the frame, so a reference to any window will
// do as long as a frame is open.
void WindowRef::menu(int number) const
{
    Window* w = window();
    Window* f = w->isFrame() ? w : AppFrame();
    if (!f) throw Failure("no frame is open");
    auto it = f->menuActions().find(number);
    if (it == f->menuActions().end()) throw Failure("the frame has no menu item " + std::to_string(number));
    // trigger() on a disabled action does nothing and says nothing, hence this test. The menu bar
    // is tested too, since it can be disabled as a whole while its items are not.
    if (!it->second->isEnabled() || !f->frameWindow()->menuBar()->isEnabled())
        throw Failure("menu item " + std::to_string(number) + " is disabled");
    // Choosing an item with the mouse passes over it first, so the hovered signal comes before the
    // triggered one.
    it->second->hover();
    it->second->trigger();
}

// Chooses an item by its texts from the menu bar down, as in "File/Open": "File" is found in the
// bar and must have a menu, then "Open" is found in that menu and, being the last part, is
// triggered. Hot-letter marks are ignored, but otherwise the whole text must match. An entry with
// "/" in its text cannot be reached this way.
void WindowRef::menu(const std::string& path) const
{
    Window* w = window();
    Window* f = w->isFrame() ? w : AppFrame();
    if (!f) throw Failure("no frame is open");
    QStringList parts = QString::fromStdString(path).split('/');
    QList<QAction*> level = f->frameWindow()->menuBar()->actions();
    for (int i = 0; i < parts.size(); ++i) {
        QAction* found = nullptr;
        for (QAction* a : level)
            if (stripHot(a->text()) == stripHot(parts[i])) { found = a; break; }
        if (!found) throw Failure("no menu entry " + parts[i].toStdString() + " in " + path);
        if (i + 1 == parts.size()) {
            if (!found->isEnabled() || !f->frameWindow()->menuBar()->isEnabled()) throw Failure(path + " is disabled");
            found->hover();
            found->trigger();
            return;
        }
        if (!found->menu()) throw Failure(parts[i].toStdString() + " is not a menu");
        level = found->menu()->actions();
    }
}

void WindowRef::activate() const
{
    Window* w = window();
    if (!w->topWidget()) return;
    // A document window must become the active one within the frame, and then the window that
    // contains it must become the desktop's active one; neither step does the other.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->topWidget())) sub->mdiArea()->setActiveSubWindow(sub);
    w->topWidget()->window()->activateWindow();
}

bool WindowRef::png(const std::string& file) const
{
    Window* w = window();
    QWidget* target = w->topWidget();
    // grab() paints the widget afresh, so other windows covering it do not appear in the picture.
    // False when the file cannot be written.
    return target->grab().save(QString::fromStdString(file), "PNG");
}

bool WindowRef::png(ControlId id, const std::string& file, int scale) const
{
    QPixmap shot = control(id)->widget()->grab();
    // Enlarges without smoothing, so single pixels stay sharp: 200 x 20 at scale 3 becomes 600 x
    // 60. A scale of 1 or less keeps the natural size.
    if (scale > 1) shot = shot.scaled(shot.size() * scale);
    return shot.save(QString::fromStdString(file), "PNG");
}

// ---- message boxes and file dialogs --------------------------------------------------------

static OpenBox* boxOf(const void* p)
{
    // The kept address is only compared with the boxes open now and is not followed unless it is
    // found among them, so a reference to an answered box fails cleanly.
    for (OpenBox* b : OpenMessageBoxes())
        if (b == p) return b;
    throw Failure("the message box has gone");
}

std::string MessageBoxRef::text() const { return boxOf(box_)->text; }
std::string MessageBoxRef::title() const { return boxOf(box_)->title; }
int MessageBoxRef::icon() const { return boxOf(box_)->icon; }
int MessageBoxRef::buttons() const { return boxOf(box_)->buttons; }
int MessageBoxRef::defaultButton() const { return boxOf(box_)->defaultButton; }

void MessageBoxRef::answer(int button) const
{
    OpenBox* b = boxOf(box_);
    // `buttons` is a set of bits and `button` is one of them. A button the box does not offer is
    // refused here, before Qt is asked for it.
    if (!(b->buttons & button)) throw Failure("the message box \"" + b->text + "\" has no button " + std::to_string(button));
    QMessageBox::StandardButton qt = button == ButtonOK ? QMessageBox::Ok : button == ButtonYes ? QMessageBox::Yes
        : button == ButtonNo ? QMessageBox::No : button == ButtonRetry ? QMessageBox::Retry : QMessageBox::Cancel;
    b->box->button(qt)->click();
}

void MessageBoxRef::escape() const
{
    OpenBox* b = boxOf(box_);
    // QMessageBox answers Escape with its escape button, if it has one, and otherwise stays open.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(b->box, &press);
}

void MessageBoxRef::closeBox() const
{
    OpenBox* b = boxOf(box_);
    // As with the title bar's close button: Qt refuses to close a message box that has no escape
    // button.
    b->box->close();
}

bool MessageBoxRef::png(const std::string& file) const
{
    return boxOf(box_)->box->grab().save(QString::fromStdString(file), "PNG");
}

static OpenFileDialog* dialogOf(const void* p)
{
    for (OpenFileDialog* d : OpenFileDialogs())
        if (d == p) return d;
    throw Failure("the file dialog has gone");
}

std::string FileDialogRef::title() const { return dialogOf(d_)->title; }
std::string FileDialogRef::filter() const { return dialogOf(d_)->filter; }

void FileDialogRef::choose(const std::string& file) const
{
    OpenFileDialog* d = dialogOf(d_);
    QString path = QString::fromStdString(file);
    if (!QFileInfo(path).isFile()) throw Failure("the file dialog cannot choose " + file + ": no such file");
    // What accepting the dialog with that file selected does, without waiting for the folder listing.
    d->dialog->selectFile(path);
    // done() alone does not announce the file, so the signal is sent by hand, and before the
    // dialog ends. The cast is needed because done() is protected in QFileDialog but public in
    // QDialog; being virtual, it still runs the file dialog's own version.
    emit d->dialog->fileSelected(QFileInfo(path).absoluteFilePath());
    static_cast<QDialog*>(d->dialog.data())->done(QDialog::Accepted);
}

void FileDialogRef::cancel() const { dialogOf(d_)->dialog->reject(); }

// ---- Robot ----------------------------------------------------------------------------------

Robot::Robot(Timeout timeout) : timeout_(timeout)
{
    EnsureApplication();
}

// The order matters: message boxes are hidden, then the contexts are killed, and only then are the
// window objects disposed, so that no procedure is left to use a window that has been deleted.
Robot::~Robot()
{
    for (OpenBox* b : OpenMessageBoxes())
        if (b->box) b->box->hide();
    sched::killAll();
    for (Window* w : AllWindows()) DisposeWindowObject(w);
    // Undoes platformPlacesWindows(), whose setting would otherwise outlast this Robot.
    OverridePlatformPlacesWindows(std::nullopt);
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    // Qt's processEvents does not carry out deleteLater() by itself, so those deletions are sent
    // explicitly. Several rounds are made because a deletion or an event can post further ones.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

int Robot::start(ProcedureFn procedure, int stack) { return StartProcedure(std::move(procedure), stack); }

bool Robot::ended(int context) const { return !sched::alive(context); }
std::string Robot::endReason(int context) const { return sched::endReason(context); }

void Robot::waitEnded(int context) const
{
    waitFor([context] { return !sched::alive(context); }, "the end of the procedure in context " + std::to_string(context));
}

void Robot::waitFor(const std::function<bool()>& condition, const std::string& what) const
{
    waitFor(condition, what, timeout_);
}

// Runs the event loop until the condition holds, testing it before the first event, so something
// already true costs no wait. The condition may be called many times and must be free of side
// effects.
void Robot::waitFor(const std::function<bool()>& condition, const std::string& what, Timeout t) const
{
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.start(5);
    while (!condition()) {
        // The condition is tested before the clock, so one that comes true during the last round
        // still counts, even past the limit. describe() puts the state at that moment into the
        // message.
        if (clock.elapsed() > t.count())
            throw Failure("waited " + std::to_string(t.count()) + " ms for " + what + "; saw: " + describe());
        // Sleeps until an event comes; the ticking timer makes sure one does, for the timeout.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    // Let what the condition's change set going happen before the test looks further.
    spin(std::chrono::milliseconds(1));
}

// Runs events until the scheduler has been idle for three rounds in a row; a busy round starts the
// count again, so idle, idle, busy needs three more. Unlike waitFor(), running out of time is no
// failure: it just returns.
void Robot::settle() const
{
    QElapsedTimer clock;
    clock.start();
    int quiet = 0;
    while (quiet < 3 && clock.elapsed() < timeout_.count()) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        quiet = sched::idle() ? quiet + 1 : 0;
    }
}

// The open and visible windows with this label, in the order of AllWindows(). One label can have
// several, as when a procedure runs more than once.
static std::vector<Window*> shownWindows(const std::string& label)
{
    std::vector<Window*> v;
    for (Window* w : AllWindows())
        if (w->definition().label == label && !w->isClosed() && w->isShown()) v.push_back(w);
    return v;
}

WindowRef Robot::window(const std::string& label) const { return window(label, 1); }

// `nth` counts from 1. Waits until at least that many windows with the label are shown, so asking
// for the second also waits for the first. The reference keeps the handle and not the pointer.
WindowRef Robot::window(const std::string& label, int nth) const
{
    waitFor([&] { return static_cast<int>(shownWindows(label).size()) >= nth; }, "window " + label + " to open");
    Window* w = shownWindows(label)[nth - 1];
    return WindowRef(w->handle(), label);
}

bool Robot::hasWindow(const std::string& label) const { return !shownWindows(label).empty(); }
int Robot::windowCount(const std::string& label) const { return static_cast<int>(shownWindows(label).size()); }

void Robot::waitClosed(const WindowRef& w) const
{
    waitFor([&] { return !w.open(); }, "window " + w.label() + " to close");
}

// The frame's existence is tested before its state, since there may be none yet while waiting.
WindowRef Robot::frame() const
{
    waitFor([] { return AppFrame() && AppFrame()->isShown(); }, "the application frame to open");
    return WindowRef(AppFrame()->handle(), AppFrame()->definition().label);
}

MessageBoxRef Robot::messageBox() const
{
    waitFor([] { return !OpenMessageBoxes().empty(); }, "a message box");
    // With several boxes open this is the first in the list of open ones; answer it to get at the
    // next.
    return MessageBoxRef(OpenMessageBoxes().front());
}

bool Robot::messageBoxOpen() const { return !OpenMessageBoxes().empty(); }

FileDialogRef Robot::fileDialog() const
{
    waitFor([] { return !OpenFileDialogs().empty(); }, "a file dialog");
    return FileDialogRef(OpenFileDialogs().front());
}

int Robot::beeps() const { return BeepCount(); }
bool Robot::busyCursor() const { return MouseCursorBusy(); }

// The state of the program in one line, for the message of a wait that ran out, such as: windows
// [MAIN (context 1, not shown, 2 queued)] message boxes [] file dialogs 0 contexts [1]. Closed
// windows are listed as well, because one that lingers is often the clue.
std::string Robot::describe() const
{
    std::ostringstream out;
    out << "windows [";
    bool first = true;
    for (Window* w : AllWindows()) {
        out << (first ? "" : ", ") << w->definition().label << " (context " << w->context()
            << (w->isClosed() ? ", closed" : "") << (w->isShown() ? "" : ", not shown") << ", "
            << w->queuedEvents().size() << " queued)";
        first = false;
    }
    out << "] message boxes [";
    first = true;
    for (OpenBox* b : OpenMessageBoxes()) {
        out << (first ? "" : ", ") << '"' << b->title << ": " << b->text << '"';
        first = false;
    }
    out << "] file dialogs " << OpenFileDialogs().size() << " contexts [";
    first = true;
    for (int id : sched::contexts()) {
        out << (first ? "" : ", ") << id;
        first = false;
    }
    out << "]";
    return out.str();
}

// Stays in force until the destructor clears it.
void Robot::platformPlacesWindows(bool places) const { OverridePlatformPlacesWindows(places); }

// ---- the help window ---------------------------------------------------------------------------

namespace {

// The help window is found by its object name among Qt's top-level widgets and not by a window
// handle. A hidden one counts as not open.
QWidget* helpWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("zrtHelpWindow") && w->isVisible()) return w;
    return nullptr;
}

// Finds a part by both type and object name. It throws when the window is not open as well as when
// the part is missing, so callers can use the result unchecked.
template <class T>
T* helpPart(const char* name)
{
    QWidget* help = helpWindow();
    T* part = help ? help->findChild<T*>(QLatin1String(name)) : nullptr;
    if (!part) throw std::runtime_error(std::string("robot: the help window has no ") + name);
    return part;
}

// A left click at a point in the target's own coordinates, delivered before this returns.
void clickAt(QWidget* target, QPoint at)
{
    QPointF local(at), global(target->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

}  // namespace

bool HelpRef::open() const { return helpWindow() != nullptr; }

void HelpRef::key(int code) const
{
    QWidget* help = helpWindow();
    if (!help) throw std::runtime_error("robot: no help window");
    QWidget* target = QApplication::focusWidget();
    // Focus outside the help window would send the key to another window, so the help window
    // itself takes it then.
    if (!target || !help->isAncestorOf(target)) target = help;
    sendKey(target, code);
}

void HelpRef::tab(int index) const
{
    QTabBar* bar = helpPart<QTabWidget>("tabs")->tabBar();
    // Clicks the middle of the tab instead of switching pages by a call, so it takes the same path
    // as a user's mouse. The index starts at 0.
    clickAt(bar, bar->tabRect(index).center());
}

// Clicks the first link to the file on the present page. Only the last part of the address is
// compared, so a link to "topics/print.htm#setup" is found as "print.htm".
void HelpRef::followLink(const std::string& file) const
{
    auto* page = helpPart<QTextBrowser>("page");
    QTextDocument* doc = page->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            QTextFragment f = it.fragment();
            if (!f.charFormat().isAnchor() || QUrl(f.charFormat().anchorHref()).fileName().toStdString() != file) continue;
            QTextCursor at(doc);
            // The middle of the link's text, so the click lands inside it and not on its edge: a
            // link at position 40 with 10 characters is clicked at 45.
            at.setPosition(f.position() + f.length() / 2);
            page->setTextCursor(at);
            // Must come before the click: cursorRect() is measured in the viewport, so the link
            // has to be scrolled into view before its place is taken.
            page->ensureCursorVisible();
            clickAt(page->viewport(), page->cursorRect(at).center());
            return;
        }
    throw std::runtime_error("robot: the help page has no link to " + file);
}

void HelpRef::back() const { helpPart<QAbstractButton>("back")->click(); }
void HelpRef::forward() const { helpPart<QAbstractButton>("forward")->click(); }

std::string HelpRef::highlighted() const
{
    auto* contents = helpPart<QListWidget>("contents");
    QListWidgetItem* item = contents->currentItem();
    // A list can have a current item that is not selected; that counts as nothing highlighted. The
    // result is the data stored with the item, not the text it shows.
    if (!item || !item->isSelected()) return {};
    return item->data(Qt::UserRole).toString().toStdString();
}

// The object name of whichever widget has the focus, also outside the help window; empty when
// there is none or it has no name.
std::string HelpRef::focus() const
{
    QWidget* f = QApplication::focusWidget();
    return f ? f->objectName().toStdString() : std::string();
}

HelpRef Robot::help() const
{
    waitFor([] { return helpWindow() != nullptr; }, "the help window");
    // The reference holds nothing: its methods look for the help window again, so it also serves
    // after the window was closed and reopened.
    return HelpRef();
}

}  // namespace zrt::robot
