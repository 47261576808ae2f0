// Alt and a letter: the window holding the keyboard first, then the frame's menus.
#include "runtime/ui/hot_letters.h"

#include "runtime/ui/qt_convert.h"
#include "runtime/ui/registry.h"
#include "runtime/ui/window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace zrt {

namespace {

// The runtime window (not the frame) whose widgets hold `w`, if any.
Window* DocumentWindowOf(const QWidget* w)
{
    for (Window* win : AllWindows()) {
        if (win->isFrame() || win->isClosed() || !win->topWidget()) continue;
        if (win->topWidget() == w || win->topWidget()->isAncestorOf(w)) return win;
    }
    return nullptr;
}

// The control of `win` that answers to Alt+`key`: shown, enabled, its text's hot letter that key.
Control* HotLetterControl(const Window& win, const QKeyEvent& k)
{
    const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(k.key())));
    for (const auto& c : win.controlList()) {
        ControlKind kind = c->definition()->kind;
        if (kind != ControlKind::Button && kind != ControlKind::Check && kind != ControlKind::Radio &&
            kind != ControlKind::Prompt)
            continue;
        if (c->isHidden() || c->isDisabled() || !c->widget() || !c->widget()->isVisible() ||
            !c->widget()->isEnabled())
            continue;
        const std::string& text = c->textOverride() ? *c->textOverride() : c->definition()->text;
        if (QKeySequence::mnemonic(QtText(text, true)) == pressed) return c.get();
    }
    return nullptr;
}

// What the letter does: a button is pressed, a check box or radio button clicked, a prompt gives
// the keyboard to the control it names.
void Activate(Window& win, Control& c)
{
    QWidget* w = c.widget();
    switch (c.definition()->kind) {
    case ControlKind::Button: win.pressButton(c, true); return;
    case ControlKind::Prompt:
        if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
            label->buddy()->setFocus(Qt::ShortcutFocusReason);
        return;
    default:
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            b->setFocus(Qt::ShortcutFocusReason);
            b->click();
        }
        return;
    }
}

class HotLetterFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Every key of the program passes here: only Alt and a key go on to the window lookup.
        if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w != QApplication::focusWidget()) return false;
        Window* win = DocumentWindowOf(w);
        Control* c = win ? HotLetterControl(*win, *k) : nullptr;
        if (!c) return false;
        if (e->type() == QEvent::ShortcutOverride) {
            // Taken as a key press: no shortcut (the menu's letter) fires for it.
            e->accept();
            return true;
        }
        Activate(*win, *c);
        return true;
    }
};

}  // namespace

QObject* NewHotLetterFilter(QObject* parent) { return new HotLetterFilter(parent); }

}  // namespace zrt
