// The window object: its widgets built from a definition, the control table, the event queue,
// taking typed text into variables, the frame's menus and status bar.
#include "runtime/ui/window.h"

#include "runtime/core/pictures.h"
#include "runtime/ui/listbox.h"
#include "runtime/ui/scheduler.h"
#include "runtime/ui/termination.h"
#include "runtime/ui/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <stdexcept>

namespace zrt {

bool Control::shows() const
{
    switch (def_->kind) {
    case ControlKind::Display: case ControlKind::Entry: case ControlKind::Text: case ControlKind::Spin:
    case ControlKind::Check: case ControlKind::Option: case ControlKind::List:
        return true;
    default: return false;
    }
}

bool Control::edits() const
{
    return def_->kind == ControlKind::Entry || def_->kind == ControlKind::Text || def_->kind == ControlKind::Spin;
}

// A variable of another type than the definition records would be shown and written wrongly, so
// it is refused; a different size is only reported, since writes go by the variable's own size.
void CheckBinding(const std::string& where, const ControlDef& d, const VarRef& v)
{
    const VariableDef& want = d.var;
    if (want.type == VarKind::None) return;  // the definition records nothing to check against
    bool sameType = false;
    switch (want.type) {
    case VarKind::Text: case VarKind::Memo: sameType = v.type == VarType::Text; break;
    case VarKind::CString: sameType = v.type == VarType::CString; break;
    case VarKind::Byte: sameType = v.type == VarType::Byte; break;
    case VarKind::Short: sameType = v.type == VarType::Short; break;
    case VarKind::Long: sameType = v.type == VarType::Long; break;
    case VarKind::Decimal: sameType = v.type == VarType::Decimal || v.type == VarType::Real; break;
    case VarKind::Queue: sameType = v.type == VarType::Queue && v.queue; break;
    case VarKind::None: sameType = true; break;
    }
    if (!sameType) throw std::runtime_error(where + ": the bound variable is not of the type the definition records");
    bool sizeDiffers = (want.type == VarKind::Text || want.type == VarKind::Memo || want.type == VarKind::CString)
                           ? want.size != static_cast<int>(v.size)
                           : (want.type == VarKind::Decimal && v.type == VarType::Decimal &&
                              (want.digits != v.digits || want.places != v.places));
    if (sizeDiffers) std::fprintf(stderr, "%s: the bound variable's size differs from the definition's\n", where.c_str());
}

// ---- the window -------------------------------------------------------------------------------

Window::Window(int h, int ctx, const StructureDef& d, const Bindings& bindings)
    : handle_(h), context_(ctx), def_(d)
{
    RegisterWindow(this);
    try {
        build(bindings);
    } catch (...) {
        UnregisterWindow(handle());
        if (top_) delete top_.data();
        throw;
    }
    connect(&timer, &QTimer::timeout, this, [this] { if (shown_ && !closed_) postUser(EventTimer, 0); });
}

Window::~Window()
{
    UnregisterWindow(handle());
    // The widgets outlive this object until their deferred delete; lists must not reach back.
    for (auto& c : controls_)
        if (auto* list = qobject_cast<ListBox*>(c->widget())) list->detach();
    if (top_) {
        top_->removeEventFilter(this);
        top_->hide();
        top_->deleteLater();
    }
}

void Window::build(const Bindings& bindings)
{
    QFont base = QApplication::font();
    base.setPointSize(8);
    font_ = MakeFont(def_.font, base);
    QFontMetricsF fm(font());
    double avg = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
    duX = avg / 4.0;
    duY = fm.height() / 8.0;
    title_ = def_.title;
    iconName_ = def_.icon;
    resizable = def_.resizable || def_.kind == StructureKind::Frame;  // a frame always has a sizing border

    if (isFrame()) {
        buildFrame();
    } else {
        client_ = new QWidget();
        client_->setFont(font());
        auto* layout = new QVBoxLayout(client_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        int toolHeight = 0;
        if (def_.toolBarAt || !def_.toolBar.empty()) {
            toolStrip_ = new QWidget(client_);
            toolStrip_->setObjectName("toolbar");
            toolStrip_->setAutoFillBackground(true);
            toolHeight = def_.toolBarAt && def_.toolBarAt->height ? py(*def_.toolBarAt->height) : py(16);
            toolStrip_->setFixedHeight(toolHeight);
            layout->addWidget(toolStrip_);
        }
        // The canvas scrolls only when the procedure turns the window's scroll bars on (a page
        // image larger than its window); otherwise the scroller is invisible.
        scroller_ = new QScrollArea(client_);
        scroller_->setFrameShape(QFrame::NoFrame);
        scroller_->setWidgetResizable(true);
        scroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller_->viewport()->setBackgroundRole(QPalette::Window);
        canvas_ = new QWidget();
        canvas_->setObjectName("canvas");
        scroller_->setWidget(canvas_);
        layout->addWidget(scroller_, 1);
        QSize fallback = defaultClientSize();
        int w = def_.at.width ? px(*def_.at.width) : fallback.width();
        int hgt = def_.at.height ? py(*def_.at.height) : fallback.height();
        client_->resize(w, hgt + toolHeight);

        Window* frameWin = AppFrame();
        if (isDialog()) {
            auto* dlg = new RuntimeDialog(this, frameWin ? frameWin->top_.data() : nullptr);
            dlg->setWindowModality(Qt::ApplicationModal);
            auto* l = new QVBoxLayout(dlg);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(client_);
            top_ = dlg;
        } else if (frameWin && def_.mdi) {
            QMdiSubWindow* sub = frameWin->mdi_->addSubWindow(client_);
            sub->setAttribute(Qt::WA_DeleteOnClose, false);
            top_ = sub;
            connect(sub, &QMdiSubWindow::windowStateChanged, this,
                    [this](Qt::WindowStates, Qt::WindowStates now) {
                        bool on = now & Qt::WindowActive;
                        if (on && !active_ && everActive_ && shown_ && !closed_) postUser(EventGainFocus, 0);
                        if (on) everActive_ = true;
                        active_ = on;
                    });
        } else {
            top_ = client_;
        }
        top_->setFont(font());
        if (toolStrip_) buildControls(def_.toolBar, toolStrip_, bindings, nullptr);
        buildControls(def_.controls, canvas_, bindings, nullptr);
        linkPrompts();
        initialSize = QSize(w, hgt + toolHeight);
        resizeClient(initialSize);
    }
    top_->setWindowTitle(QString::fromStdString(title()));
    setIcon(iconName());
    top_->installEventFilter(this);
    setTimer(def_.timer);
    Position p;
    p.width = def_.at.width.value_or(-1);
    p.height = def_.at.height.value_or(-1);
    if (def_.at.x && def_.at.y) {
        p.x = *def_.at.x;
        p.y = *def_.at.y;
        setPosition(p);
    }
}

void Window::buildFrame()
{
    auto* mw = new QMainWindow();
    frame_ = mw;
    mw->setFont(font());
    mdi_ = new QMdiArea(mw);
    // A closing document window hands the keyboard back to the one active before it (a called
    // form's to its caller, the telephone browse's to the people form), never to the oldest one,
    // which may be a caller disabled while it waits.
    mdi_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    mdi_->setBackground(QColor(0x80, 0x80, 0x80));
    // A document window larger than the frame (the viewer in a frame of its first-start size)
    // stays reachable: the document area scrolls, as desktop document areas do.
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mw->setCentralWidget(mdi_);
    top_ = mw;
    buildMenus();
    if (!def_.statusBar.empty()) {
        QStatusBar* bar = mw->statusBar();
        bar->setSizeGripEnabled(true);
        auto* strip = new StatusStrip(bar);
        bar->addWidget(strip, 1);
        for (int width : def_.statusBar) {
            auto* section = new StatusSection(strip);
            strip->add(section, width < 0 ? -1 : px(width));
            sections_.push_back(section);
        }
    }
    int w = def_.at.width ? px(*def_.at.width) : 640;
    int hgt = def_.at.height ? py(*def_.at.height) : 400;
    mw->resize(w, hgt);
    connect(mdi_, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow*) {});
}

void Window::buildMenus()
{
    QMenuBar* bar = frame_->menuBar();
    std::function<void(QMenu*, const MenuItemDef&)> addItem = [&](QMenu* menu, const MenuItemDef& item) {
        if (item.isMenu || !item.items.empty()) {
            QMenu* sub = menu ? menu->addMenu(QtText(item.text, true)) : bar->addMenu(QtText(item.text, true));
            sub->setFont(font());  // a drop-down is a window of its own and would take the toolkit's face
            QAction* a = sub->menuAction();
            menuItems[a] = &item;
            if (item.number) menuActions_[item.number] = a;
            connect(a, &QAction::hovered, this, [this, &item] { setStatusText(1, item.message); });
            connect(sub, &QMenu::aboutToHide, this, [this] { setStatusText(1, ""); queueMenuMessageCheck(); });
            for (auto& child : item.items) addItem(sub, child);
            // The drop-down that arranges the document windows also lists them.
            bool arranges = std::any_of(item.items.begin(), item.items.end(), [](const MenuItemDef& c) {
                return c.action == "tile" || c.action == "cascade" || c.action == "arrange";
            });
            if (arranges) connect(sub, &QMenu::aboutToShow, this, [this, sub] { listDocumentWindows(sub); });
            return;
        }
        QAction* a;
        // A named separator is still only a line: its name and text serve the numbering alone
        // (a separator with text would show as a labelled section heading).
        if (item.separator) a = menu->addSeparator();
        else a = menu->addAction(QtText(item.text, true));
        menuItems[a] = &item;
        if (item.number) menuActions_[item.number] = a;
        connect(a, &QAction::hovered, this, [this, &item] { setStatusText(1, item.message); });
        connect(a, &QAction::triggered, this, [this, &item] {
            if (item.number) postUser(EventAccepted, item.number);
            else if (!item.action.empty()) PerformStandardAction(item.action, this);
        });
    };
    for (auto& m : def_.menuBar) addItem(nullptr, m);
    bar->installEventFilter(this);
}

// The open document windows, after a line at the end of the Window menu, in the order they were
// opened: numbered, the first nine with their digit as hot letter, the active one checked. Choosing
// one brings it forward (back from its icon if minimised), as clicking it would. These entries are
// the runtime's own: they are no menu items of the definition, take no number and post no event.
void Window::listDocumentWindows(QMenu* menu)
{
    for (auto& a : windowList)
        delete a.data();  // leaves the menu as it goes
    windowList.clear();
    if (!mdi_) return;
    std::vector<QMdiSubWindow*> shown;
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->isHidden()) continue;
        for (Window* w : AllWindows())
            if (w->topWidget() == sub && w->isShown() && !w->isClosed()) { shown.push_back(sub); break; }
    }
    if (shown.empty()) return;
    windowList.push_back(menu->addSeparator());
    for (size_t i = 0; i < shown.size(); ++i) {
        QPointer<QMdiSubWindow> sub = shown[i];
        QString number = QString::number(i + 1);
        QString title = sub->windowTitle().replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* a = menu->addAction((i < 9 ? QLatin1Char('&') + number : number) + QLatin1Char(' ') + title);
        // Only the active one shows a mark; the others show none, not an empty box.
        bool active = sub == mdi_->activeSubWindow();
        a->setCheckable(active);
        a->setChecked(active);
        // No message of its own: section 1 must not keep the item highlighted before.
        connect(a, &QAction::hovered, this, [this] { setStatusText(1, ""); });
        connect(a, &QAction::triggered, this, [this, sub] {
            if (!sub || !mdi_) return;
            if (sub->isMinimized()) sub->showNormal();
            mdi_->setActiveSubWindow(sub);
        });
        windowList.push_back(a);
    }
}

// Section 1 shows the highlighted menu item's message and nothing once no item is highlighted:
// the bar may stay highlighted after Escape closes a drop-down, and a second Escape leaves it
// without any signal, so the bar is looked at again after each of its events settles.
void Window::queueMenuMessageCheck()
{
    QTimer::singleShot(0, this, [this] {
        if (!frame_ || closed_) return;
        QWidget* popup = QApplication::activePopupWidget();
        if (popup && qobject_cast<QMenu*>(popup)) return;  // a drop-down's items speak for themselves
        // Only a menu's message is taken back: a procedure the choice started may have written there.
        const std::string shown = statusText(1);
        bool fromMenu = shown.empty();
        for (const auto& [action, item] : menuItems) fromMenu = fromMenu || item->message == shown;
        if (!fromMenu) return;
        QAction* title = frame_->menuBar()->activeAction();
        auto item = title ? menuItems.find(title) : menuItems.end();
        setStatusText(1, item != menuItems.end() ? item->second->message : std::string());
    });
}

void Window::buildControls(const std::vector<ControlDef>& defs, QWidget* area, const Bindings& bindings,
                           const ControlDef* option)
{
    for (const ControlDef& d : defs) {
        auto c = std::make_unique<Control>();
        c->win_ = this;
        c->def_ = &d;
        c->number_ = d.number;
        c->option_ = (d.kind == ControlKind::Radio) ? option : nullptr;
        c->parentArea_ = area;
        c->hidden_ = d.hidden;
        c->disabled_ = d.disabled;
        c->setIconName(d.icon);
        c->isDefault_ = d.isDefault;
        if (c->shows() && !d.name.empty()) {
            auto b = std::find_if(bindings.begin(), bindings.end(), [&](const Binding& x) { return x.control == d.name; });
            if (b != bindings.end()) { c->var_ = b->var; c->bound_ = true; }
        }
        std::string where = def_.module + " " + def_.label + " " + (d.name.empty() ? "(unnamed)" : d.name);
        if (c->shows() && !c->bound_ && d.kind != ControlKind::List)
            throw std::runtime_error(where + ": no variable bound to the control");
        if (c->bound_) CheckBinding(where, d, c->var_);
        Control* raw = c.get();
        controls_.push_back(std::move(c));
        if (raw->number()) byNumber[raw->number()] = raw;
        buildControl(*raw);
        if (!d.controls.empty())
            buildControls(d.controls, area, bindings, d.kind == ControlKind::Option ? &d : option);
        if (d.kind == ControlKind::Option) {
            // Radios come right after their group; gather them into one exclusive set.
            raw->radios_ = new QButtonGroup(raw->widget());
            raw->radios_->setExclusive(true);
            for (auto& other : controls_)
                if (other->option_ == &d && other->widget())
                    raw->radios_->addButton(qobject_cast<QAbstractButton*>(other->widget()));
            display(*raw);
        }
    }
}

void Window::linkPrompts()
{
    for (size_t i = 0; i < controls_.size(); ++i) {
        Control& c = *controls_[i];
        if (c.def_->kind != ControlKind::Prompt) continue;
        for (size_t j = i + 1; j < controls_.size(); ++j) {
            Control& n = *controls_[j];
            auto k = n.def_->kind;
            if (k == ControlKind::String || k == ControlKind::Prompt || k == ControlKind::Box || k == ControlKind::Line ||
                k == ControlKind::Image || k == ControlKind::Group || k == ControlKind::Display)
                continue;
            if (auto* label = qobject_cast<QLabel*>(c.widget())) label->setBuddy(n.widget());
            break;
        }
    }
}

EventRec Window::takeQueued()
{
    EventRec e = queue_.front();
    queue_.pop_front();
    return e;
}

void Window::dropQueued(int event)
{
    std::erase_if(queue_, [event](const EventRec& e) { return e.event == event; });
}

QScrollArea* Window::scrollArea() const { return scroller_; }

Control* Window::control(int number) const
{
    auto it = byNumber.find(number);
    return it == byNumber.end() ? nullptr : it->second;
}

Control* Window::controlByName(const std::string& name) const
{
    for (auto& c : controls_)
        if (c->def_->name == name) return c.get();
    return nullptr;
}

Control* Window::controlOf(const QWidget* w) const
{
    for (; w; w = w->parentWidget())
        for (auto& c : controls_)
            if (c->widget() == w) return c.get();
    return nullptr;
}

Control* Window::focused() const
{
    // The window's own focus child, kept while another window is active: a procedure that asks
    // for its focused control from behind a message box must not get "none" (0 means select-all).
    if (!top_) return nullptr;
    QWidget* f = top_->focusWidget();
    if (!f || !top_->isAncestorOf(f)) {
        f = QApplication::focusWidget();
        if (!f || !top_->isAncestorOf(f)) return nullptr;
    }
    return controlOf(f);
}

Control* Window::defaultButton() const
{
    for (auto& c : controls_)
        if (c->def_->kind == ControlKind::Button && c->isDefault() && !c->hidden_ && !c->disabled_) return c.get();
    return nullptr;
}

void Window::pressButton(Control& c, bool user)
{
    if (!c.number()) return;
    if (user) postUser(EventAccepted, c.number());
    else post({EventAccepted, c.number_, 0, 0, false});
}

void Window::focus(Control& c)
{
    if (!c.widget()) return;
    if (top_ && top_->isVisible()) {
        if (QWidget* t = top_->window()) t->activateWindow();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(top_.data())) sub->mdiArea()->setActiveSubWindow(sub);
    }
    c.widget()->setFocus(Qt::OtherFocusReason);
}

void Window::post(const EventRec& e)
{
    if (e.event == EventTimer || e.event == EventSized || e.event == EventGainFocus) {
        for (auto& q : queue_)
            if (q.event == e.event && q.field == e.field) return;  // one pending is enough
    }
    queue_.push_back(e);
    sched::wake(context());
}

void Window::postUser(int event, int field, int keyCode, int keyChar)
{
    post({event, field, keyCode, keyChar, true});
}

bool Window::commit(Control& c)
{
    if (!c.bound_) { c.dirty = false; return true; }
    switch (c.def_->kind) {
    case ControlKind::Entry: {
        auto* edit = qobject_cast<QLineEdit*>(c.widget());
        if (!edit) return true;
        std::string text = edit->text().toStdString();
        if (c.def_->upper) text = Upper(text);
        bool ok = c.def_->picture.empty() ? (c.var_.setText(text), true) : Deformat(text, c.def_->picture, c.var_);
        if (!ok) {
            Beep();
            focus(c);
            return false;
        }
        c.dirty = false;
        display(c);
        return true;
    }
    case ControlKind::Text: {
        if (qobject_cast<QPlainTextEdit*>(c.widget())) {
            std::string text = textContents(c);
            c.var_.setText(text);
            c.textShown = text;
        }
        c.dirty = false;
        return true;
    }
    case ControlKind::Spin: {
        auto* spin = qobject_cast<QDoubleSpinBox*>(c.widget());
        if (spin) {
            spin->interpretText();
            c.var_.setReal(spin->value());
        }
        c.dirty = false;
        return true;
    }
    default:
        c.dirty = false;
        return true;
    }
}

std::string Window::textContents(const Control& c) const
{
    auto* edit = qobject_cast<QPlainTextEdit*>(c.widget());
    if (!edit) return {};
    QString text = edit->toPlainText();
    // The editor knows only LF; what the user sees unchanged is what the variable held, byte for byte.
    std::string shown = c.textShown;
    if (c.crlf) {
        std::string lf;
        for (size_t i = 0; i < shown.size(); ++i)
            if (!(shown[i] == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n')) lf += shown[i];
        if (QString::fromStdString(lf) == text) return shown;
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    } else if (QString::fromStdString(shown) == text) {
        return shown;
    }
    return text.toStdString();
}

bool Window::commitDirty()
{
    if (Control* f = focused(); f && f->edits())
        if (!commit(*f)) return false;
    for (auto& c : controls_)
        if (c->dirty && !commit(*c)) return false;
    return true;
}

bool Window::revalidateAll()
{
    for (auto& c : controls_) {
        if (!c->edits() || c->hidden_ || c->disabled_) continue;
        if (!commit(*c)) return false;
    }
    return true;
}

void Window::displayAll(bool skipDirty)
{
    for (auto& c : controls_) {
        if (!c->shows() && c->def_->kind != ControlKind::List) continue;
        if (skipDirty && c->dirty) continue;
        display(*c);
    }
}

void Window::setTitle(const std::string& t)
{
    title_ = t;
    if (top_) top_->setWindowTitle(QString::fromStdString(t));
}

void Window::setIcon(const std::string& name)
{
    iconName_ = name;
    if (!top_) return;
    QIcon icon = LoadIcon(name);
    if (icon.isNull()) {
        // No icon of its own: the frame's, never the toolkit's logo.
        Window* f = AppFrame();
        if (f && f != this && f->top_) {
            top_->setWindowIcon(f->top_->windowIcon());
            return;
        }
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        icon = QIcon(blank);
    }
    top_->setWindowIcon(icon);
}

void Window::setTimer(int hundredths)
{
    timerHundredths_ = std::max(0, hundredths);
    if (timerHundredths() > 0) timer.start(timerHundredths() * 10);
    else timer.stop();
}

void Window::setStatusText(int section, const std::string& text)
{
    if (section >= 1 && section <= static_cast<int>(sections_.size()))
        sections_[section - 1]->setText(QString::fromStdString(text));
}

std::string Window::statusText(int section) const
{
    if (section >= 1 && section <= static_cast<int>(sections_.size()))
        return sections_[section - 1]->text().toStdString();
    return {};
}

void Window::show()
{
    if (!top_ || closed_) return;
    bool first = !shown_;
    if (first && client_ && !def_.maximized) {
        if (top_->layout()) top_->layout()->activate();
        resizeClient(initialSize);  // now that the decoration around the client is known
    }
    if (first && !(def_.at.x && def_.at.y)) centreForFirstShowing();
    if (def_.maximized && first) top_->showMaximized();
    else if (isDialog()) static_cast<QDialog*>(top_.data())->open();
    else top_->show();
    shown_ = true;  // the resize of the first showing is no user's doing
    if (first && top_->isWindow()) {
        ownPlacement.start();
        fitWhenDecorated();  // the window manager's decoration is known only now
        if (!top_->isMaximized() && !normalPlace) normalPlace = shownPosition();
    }
    top_->raise();
    top_->activateWindow();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(top_.data())) sub->mdiArea()->setActiveSubWindow(sub);
    everActive_ = true;
    active_ = true;
    if (first) {
        // Focus the first control that takes it, as a new window does.
        for (auto& c : controls_)
            if (c->widget() && c->widget()->focusPolicy() != Qt::NoFocus && !c->hidden_ && !c->disabled_) {
                c->widget()->setFocus(Qt::OtherFocusReason);
                break;
            }
    }
}

void Window::closeNow()
{
    if (closed_) return;
    closed_ = true;
    timer.stop();
    queue_.clear();
    if (top_) {
        if (isDialog()) static_cast<RuntimeDialog*>(top_.data())->closing = true;
        top_->hide();
    }
    sched::wake(context());
}

std::string Window::menuAction(int number) const
{
    for (const auto& [action, item] : menuItems)
        if (item->number == number && !item->action.empty()) return item->action;
    return {};
}

void Window::setResizable(bool on)
{
    resizable = on;
    if (!client_) return;
    if (on) {
        client_->setMinimumSize(0, 0);
        client_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        client_->setFixedSize(client_->size());
    }
}

bool Window::inputEnabled() const { return !client_ || client_->isEnabled(); }

void Window::setInputEnabled(bool on)
{
    if (!top_) return;
    if (frame_) {
        frame_->menuBar()->setEnabled(on);
        return;
    }
    if (client_) client_->setEnabled(on);
}

bool Window::eventFilter(QObject* o, QEvent* e)
{
    if (frame_ && o == frame_->menuBar()) {
        switch (e->type()) {
        case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::FocusOut: case QEvent::Leave:
        case QEvent::MouseButtonRelease:
            queueMenuMessageCheck();
            break;
        default: break;
        }
        return false;
    }
    if (o == top_) {
        switch (e->type()) {
        case QEvent::Close:
            if (!closed_) {
                e->ignore();
                if (isFrame()) AskFrameToClose(this);
                else postUser(EventCloseWindow, 0);
                return true;
            }
            return false;
        case QEvent::Resize:
            noteGeometryChange();
            if (shown_ && !closed_) postUser(EventSized, 0);
            return false;
        case QEvent::Move:
            noteGeometryChange();
            return false;
        case QEvent::WindowActivate:
            if (!qobject_cast<QMdiSubWindow*>(top_.data())) {
                if (!active_ && everActive_ && shown_ && !closed_) postUser(EventGainFocus, 0);
                everActive_ = everActive_ || shown_;
                active_ = true;
            }
            return false;
        case QEvent::WindowDeactivate:
            if (!qobject_cast<QMdiSubWindow*>(top_.data())) active_ = false;
            return false;
        default: return false;
        }
    }
    return ControlEventFilter(this, o, e);
}

}  // namespace zrt
