// Windows and their event loops: opening and closing, the event queue, default actions, the
// close-down round of the frame, standard menu actions.
#include "runtime/ui/actions.h"
#include "runtime/ui/listbox.h"
#include "runtime/ui/scheduler.h"
#include "runtime/ui/ui.h"
#include "runtime/ui/window.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>

#include <map>
#include <stdexcept>

namespace zrt {

void EnsureApplication();

namespace {

// Handles start at 1 because 0 is taken: windowOf reads it as "the top window" and CurrentWindow
// returns it for "none".
int g_nextHandle = 1;

std::map<std::string, std::function<void()>>& actions()
{
    // Built on first use, so an action can be registered from another file's static initialiser
    // whatever order the files start in.
    static std::map<std::string, std::function<void()>> a;
    return a;
}

// Throws outside a procedure. OpenWindow calls it before creating anything, so a misplaced call
// leaves no half-opened window.
sched::ContextState& mine()
{
    auto* st = sched::state();
    if (!st) throw std::logic_error("window operations need a procedure (an execution context)");
    return *st;
}

Window* windowOf(WindowHandle h) { return h ? FindWindow(h) : TopWindow(); }

// The highest window of the context still open after `w` went away takes input again.
void enableTopOpen(int context)
{
    if (Window* w = OpenTopWindow(context)) w->setInputEnabled(true);
}

// Events that act on what was typed. EventLoopHead commits changed entries before handing one of
// these to the procedure.
bool takesEntriesFirst(int event)
{
    return event == EventAccepted || event == EventCloseWindow || event == EventCloseDown;
}

// Asks every other procedure's window to close; true when they all did.
bool CloseDownRound(Window* frame)
{
    // Handles are kept rather than pointers, because a window may be disposed while this procedure
    // yields; each pass looks them up again.
    std::vector<WindowHandle> asked;
    for (Window* w : AllWindows()) {
        // The frame's own context is busy running this round and could not answer, so waiting for
        // its windows would never end.
        if (w == frame || w->isClosed() || w->context() == frame->context()) continue;
        // 0 means no answer yet; EventLoopTail sets 1 for agreed and 2 for refused. Resetting it
        // first keeps a refusal from an earlier round from counting again.
        w->setCloseDownAnswer(0);
        w->post({EventCloseDown, 0, 0, 0, true});
        asked.push_back(w->handle());
    }
    for (;;) {
        bool pending = false, refused = false;
        for (WindowHandle h : asked) {
            Window* w = FindWindow(h);
            // A window that has gone or closed, or whose procedure has ended, counts as agreed.
            if (!w || w->isClosed() || !sched::alive(w->context())) continue;
            if (w->closeDownAnswer() == 2) refused = true;
            else pending = true;
        }
        if (refused) {
            // After one refusal the program stays, so windows that have not yet handled the
            // request must not close because of it. Those already closed stay closed.
            for (WindowHandle h : asked)
                if (Window* w = FindWindow(h))
                    w->dropQueued(EventCloseDown);
            return false;
        }
        if (!pending) return true;
        // The other procedures can answer only when they get to run.
        sched::yield();
    }
}

void arrangeIcons(QMdiArea* mdi)
{
    // Lines the minimised windows up from the left along the bottom edge: with a viewport 600
    // high, two icons of 160 by 30 go to (0, 570) and (160, 570).
    int x = 0;
    int bottom = mdi->viewport()->height();
    for (QMdiSubWindow* sub : mdi->subWindowList()) {
        if (!sub->isMinimized()) continue;
        QSize s = sub->size();
        sub->move(x, bottom - s.height());
        x += s.width();
    }
}

}  // namespace

void RegisterStandardAction(const std::string& action, std::function<void()> perform)
{
    // A second registration under the same name replaces the first. "exit" and the clipboard
    // actions never reach this table, as PerformStandardAction handles them earlier.
    actions()[action] = std::move(perform);
}

bool HasStandardAction(const std::string& action)
{
    static const char* builtIn[] = {"exit", "cut", "copy", "paste", "tile", "cascade", "arrange"};
    for (const char* b : builtIn)
        if (action == b) return true;
    return actions().count(action) != 0;
}

void PerformStandardAction(const std::string& action, Window* from)
{
    Window* frame = AppFrame();
    if (action == "exit") {
        Window* target = frame ? frame : from;
        // Leaving is posted as a user's close request, so it passes through the event loop, where
        // entries are committed and the close-down round is held.
        if (target) target->postUser(EventCloseWindow, 0);
        return;
    }
    if (action == "cut" || action == "copy" || action == "paste") {
        QWidget* f = QApplication::focusWidget();
        if (auto* edit = qobject_cast<QLineEdit*>(f)) {
            if (action == "cut") edit->cut();
            else if (action == "copy") edit->copy();
            else edit->paste();
            // Copy leaves the text as it was, so only cut and paste are reported as edits.
            if (action != "copy") emit edit->textEdited(edit->text());
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(f)) {
            if (action == "cut") text->cut();
            else if (action == "copy") text->copy();
            else text->paste();
        }
        return;
    }
    if (frame && frame->mdiArea()) {
        if (action == "tile") { frame->mdiArea()->tileSubWindows(); return; }
        if (action == "cascade") { frame->mdiArea()->cascadeSubWindows(); return; }
        if (action == "arrange") { arrangeIcons(frame->mdiArea()); return; }
    }
    // Reached also by "tile", "cascade" and "arrange" when there is no frame with a document area.
    // An unknown name does nothing.
    auto it = actions().find(action);
    if (it != actions().end() && it->second) it->second();
}

WindowHandle OpenWindow(const std::string& module, const std::string& label, const Bindings& bindings)
{
    return OpenWindow(FindDefinition(module, label), bindings);
}

WindowHandle OpenWindow(const StructureDef& definition, const Bindings& bindings)
{
    EnsureApplication();
    auto& st = mine();
    int context = sched::current();
    // Looked up before the new window joins the list, which would otherwise make the new one the
    // top. Disabling it leaves the new window as the one taking the procedure's input.
    Window* previous = OpenTopWindow();
    auto* w = new Window(g_nextHandle++, context, definition, bindings);
    if (previous && !previous->isClosed()) previous->setInputEnabled(false);
    st.windows.push_back(w);
    // Queued at once, so the procedure's loop has an event to handle before the user does
    // anything.
    w->post({EventOpenWindow, 0, 0, 0, false});
    return w->handle();
}

void ActivateWindow(WindowHandle h)
{
    if (Window* w = windowOf(h)) w->show();
}

void CloseWindow(WindowHandle h)
{
    Window* w = windowOf(h);
    if (!w || w->isClosed()) return;
    auto* closingSub = qobject_cast<QMdiSubWindow*>(w->topWidget());
    // Must be read before closeNow, since a closed window no longer shows whether it held the
    // focus. A document window also counts when it is the active one of its area.
    bool hadFocus = w->isActive() || (closingSub && closingSub->mdiArea() && closingSub->mdiArea()->activeSubWindow() == closingSub);
    // The object outlives the closing: EventLoopHead still has to see it closed to end the loop,
    // and DisposeWindow removes it.
    w->closeNow();
    enableTopOpen(w->context());
    // A called procedure's window gives the keyboard back to its caller's: the document area
    // would otherwise activate the next window in creation order, which may be a disabled one.
    Window* caller = OpenTopWindow(w->context());
    if (hadFocus && caller && caller->isShown() && caller->topWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(caller->topWidget()))
            sub->mdiArea()->setActiveSubWindow(sub);
        else
            caller->topWidget()->activateWindow();
    }
}

void DisposeWindow(WindowHandle h)
{
    Window* w = windowOf(h);
    if (!w) return;
    // Saved first, because the window object is gone after the next call.
    int context = w->context();
    DisposeWindowObject(w);
    enableTopOpen(context);
}

WindowHandle CurrentWindow()
{
    Window* w = TopWindow();
    return w ? w->handle() : 0;
}

// Waits for the next event and makes it current; false ends the procedure's loop. The loop body
// runs after it, then EventLoopTail carries out the default action.
bool EventLoopHead()
{
    if (!sched::state()) return false;
    for (;;) {
        Window* w = LoopWindow();
        if (!w) return false;
        if (w->isClosed()) { w->markLoopEnded(); return false; }
        // The mark set by EventLoopTail is used up here, so it ends one loop and does not stop a
        // later one on the same window.
        if (w->isLeaving()) { w->setLeaving(false); return false; }
        w->displayAll(true);
        // The wait tests the handle, as the window may be disposed meanwhile and a captured
        // pointer would dangle.
        WindowHandle h = w->handle();
        sched::waitUntil([h] {
            Window* x = FindWindow(h);
            return !x || x->isClosed() || x->isLeaving() || !x->queuedEvents().empty();
        });
        // A procedure the previous event started runs up to its first wait before this event is
        // handled, so it reads what that event set up (two quick menu choices), not the next one.
        sched::giveWay();
        w = FindWindow(h);
        // Giving way may have closed the window or emptied its queue, so the checks at the top
        // decide again.
        if (!w || w->isClosed() || w->isLeaving() || w->queuedEvents().empty()) continue;
        EventRec e = w->takeQueued();
        if (takesEntriesFirst(e.event) && !w->commitDirty() && e.user) continue;  // refused text: try again
        w->setCurrent(e);
        return true;
    }
}

// A loopBreak of LoopBreakLeave ends the loop, 1 skips the default action, and any other value
// lets it happen.
void EventLoopTail(int loopBreak)
{
    Window* w = LoopWindow();
    if (!w) return;
    const EventRec e = w->current();
    if (loopBreak == LoopBreakLeave) { w->setLeaving(true); return; }
    if (e.event == EventCloseDown) {
        // Skipping the default action of a close-down request is how a procedure refuses it;
        // CloseDownRound then returns false.
        if (loopBreak == 1) { w->setCloseDownAnswer(2); return; }
        w->setCloseDownAnswer(1);
        CloseWindow(w->handle());
        return;
    }
    if (loopBreak == 1) return;
    switch (e.event) {
    case EventCloseWindow:
        // The frame closes last: one refusal among the other procedures leaves it open.
        if (w->isFrame() && !CloseDownRound(w)) return;
        CloseWindow(w->handle());
        break;
    case EventAccepted:
        // Negative numbers are menu entries. The standard action follows the procedure's own
        // handling, so an item numbered -3 with action "tile" tiles the windows after the loop
        // body has run.
        if (e.field < 0 && w->isFrame()) {
            std::string action = w->menuAction(e.field);
            if (!action.empty()) PerformStandardAction(action, w);
        }
        break;
    default: break;
    }
}

int CurrentEvent() { Window* w = LoopWindow(); return w ? w->current().event : 0; }
int CurrentField() { Window* w = LoopWindow(); return w ? w->current().field : 0; }
int KeyCode() { Window* w = LoopWindow(); return w ? w->current().keyCode : 0; }
int KeyChar() { Window* w = LoopWindow(); return w ? w->current().keyChar : 0; }

void PostEvent(int event, int control)
{
    // Posted as not coming from the user, so a refused entry does not make EventLoopHead drop it.
    if (Window* w = LoopWindow()) w->post({event, control, 0, 0, false});
}

void SelectControl(int control, int row)
{
    Window* w = TopWindow();
    if (!w) return;
    // Control 0 asks for the whole window to be checked; EventCompleted follows only when
    // revalidateAll succeeds.
    if (control == 0) {
        if (w->revalidateAll()) w->post({EventCompleted, 0, 0, 0, false});
        return;
    }
    Control* c = w->control(control);
    if (!c) return;
    if (auto* list = qobject_cast<ListBox*>(c->widget()); list && row > 0) list->setChoice(row);
    w->focus(*c);
}

void DisplayControls(int first, int last)
{
    Window* w = TopWindow();
    if (!w) return;
    if (first == 0 && last == 0) { w->displayAll(false); return; }
    // With only a first number given, as in 5 and 0, the range becomes 5 to 5. Numbers without a
    // control are passed over.
    if (last < first) last = first;
    for (int n = first; n <= last; ++n)
        if (Control* c = w->control(n)) w->display(*c);
}

int FocusedControl()
{
    Window* w = TopWindow();
    Control* c = w ? w->focused() : nullptr;
    return c ? c->number() : 0;
}

int ListChoice(int control)
{
    Window* w = TopWindow();
    Control* c = w ? w->control(control) : nullptr;
    auto* list = c ? qobject_cast<ListBox*>(c->widget()) : nullptr;
    // 0 also stands for a missing window or a control that is not a list.
    return list ? list->choice() : 0;
}

}  // namespace zrt
