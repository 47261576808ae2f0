#pragma once
// The window object behind a WindowHandle: the widgets built from a definition, the control table
// by number, the window's event queue. Private to the runtime and the robot.
#include "runtime/core/variable.h"
#include "runtime/ui/definition.h"
#include "runtime/ui/qt_convert.h"
#include "runtime/ui/registry.h"
#include "runtime/ui/ui.h"

#include <QFont>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMainWindow;
class QMdiArea;
class QMenu;
class QWidget;
class QButtonGroup;
class QScrollArea;
class QShortcut;

namespace zrt {

class ListBox;
class StatusSection;
class Window;

struct EventRec {
    int event = 0;
    int field = 0;
    int keyCode = 0;
    int keyChar = 0;
    bool user = false;  // from the user (not posted by the procedure)
};

struct Control {
    // The control as the procedure and the robot see it. Only the window builds and changes it
    // (hideControl, moveControl, makeDefault...); the property functions have the few setters below.
    Window* window() const { return win_; }
    const ControlDef* definition() const { return def_; }
    int number() const { return number_; }                     // 0 when unnumbered
    const ControlDef* optionGroup() const { return option_; }  // radio: its option group
    QWidget* widget() const { return widget_; }
    QWidget* parentArea() const { return parentArea_; }  // canvas or tool bar the control lives on
    const VarRef& variable() const { return var_; }
    bool isBound() const { return bound_; }
    bool isHidden() const { return hidden_; }
    bool isDisabled() const { return disabled_; }
    const std::map<int, int>& alerts() const { return alerts_; }  // slot -> key code
    void setAlert(int slot, int keyCode);                         // key code 0: none
    QButtonGroup* radioGroup() const { return radios_; }          // option group
    const std::string& iconName() const { return iconName_; }  // a button's or an image's
    void setIconName(std::string name) { iconName_ = std::move(name); }
    bool isDefault() const { return isDefault_; }
    const std::optional<std::string>& textOverride() const { return textOverride_; }  // text set at run time
    void setTextOverride(std::string text) { textOverride_ = std::move(text); }
    // A property of a code the runtime knows but leaves to another layer.
    std::string& keptProperty(int prop, int index) { return extra_[{prop, index}]; }
    // An image scales its picture to its size when the definition or the procedure gives one,
    // else it takes the picture's own size.
    bool scalesPicture() const;
    // Position in dialog units as the procedure sees it.
    int x() const { return x_; }
    int y() const { return y_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool shows() const;             // kind shows a variable
    bool edits() const;             // kind edits its variable (entry, text, spin)
    // The user changed the text and it is not yet taken in (the robot types as a user does).
    bool isDirty() const { return dirty; }
    void markDirty() { dirty = true; }
    void noteSizedAtRunTime() { sizedAtRunTime = true; }  // PropWidth or PropHeight set by the procedure

private:
    friend class Window;  // builds, shows and takes in the control
    Window* win_ = nullptr;
    const ControlDef* def_ = nullptr;
    int number_ = 0;
    const ControlDef* option_ = nullptr;
    QPointer<QWidget> widget_;
    QWidget* parentArea_ = nullptr;
    VarRef var_;
    bool bound_ = false;
    bool hidden_ = false, disabled_ = false;
    std::map<int, int> alerts_;
    QButtonGroup* radios_ = nullptr;
    std::string iconName_;
    bool isDefault_ = false;
    std::optional<std::string> textOverride_;
    std::map<std::pair<int, int>, std::string> extra_;  // properties kept for other layers
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    bool dirty = false;
    bool sizedAtRunTime = false;
    QPointer<QShortcut> hotLetter;  // a button showing only its icon still answers to its hot letter
    QPointer<QShortcut> hotKey;     // a button's hot key from its definition
    // A text control: the variable's text as last shown, and whether its lines end in CR LF.
    std::string textShown;
    bool crlf = false;
};

class Window : public QObject {
    Q_OBJECT
public:
    Window(int handle, int context, const StructureDef& def, const Bindings& bindings);
    ~Window() override;

    int handle() const { return handle_; }
    int context() const { return context_; }
    const StructureDef& definition() const { return def_; }
    QWidget* topWidget() const { return top_; }        // what the user sees as the window
    QWidget* clientWidget() const { return client_; }  // tool bar + canvas
    QWidget* canvasWidget() const { return canvas_; }  // where controls live
    QWidget* toolStripWidget() const { return toolStrip_; }
    QScrollArea* scrollArea() const;                     // holds the canvas
    QMainWindow* frameWindow() const { return frame_; }  // application frame only
    QMdiArea* mdiArea() const { return mdi_; }
    const std::vector<StatusSection*>& statusSections() const { return sections_; }
    const std::map<int, QAction*>& menuActions() const { return menuActions_; }  // menu item number -> action
    const QFont& font() const { return font_; }
    const std::vector<std::unique_ptr<Control>>& controlList() const { return controls_; }  // definition order
    const std::deque<EventRec>& queuedEvents() const { return queue_; }
    bool isClosed() const { return closed_; }
    bool isShown() const { return shown_; }
    int timerHundredths() const { return timerHundredths_; }
    const std::string& title() const { return title_; }
    const std::string& iconName() const { return iconName_; }

    // Event-loop state, read by the runtime's event functions and the robot.
    bool loopHasEnded() const { return loopEnded_; }  // the loop has reported the closing
    void markLoopEnded() { loopEnded_ = true; }
    bool isLeaving() const { return leaving_; }       // LoopBreakLeave given, not yet reported
    void setLeaving(bool on) { leaving_ = on; }
    bool isActive() const { return active_; }
    int closeDownAnswer() const { return closeDownAnswer_; }  // 1 closed, 2 refused, 0 none yet
    void setCloseDownAnswer(int answer) { closeDownAnswer_ = answer; }
    // The procedure maximised the window: the window manager's answers that follow are not the user's.
    void noteOwnMaximize();

    const EventRec& current() const { return current_; }  // the event EventLoopHead returned last
    void setCurrent(const EventRec& e) { current_ = e; }
    // The standard action of a frame menu item by number, "" when it has none.
    std::string menuAction(int number) const;
    double unitX() const { return duX; }  // pixels per dialog unit
    double unitY() const { return duY; }
    bool isResizable() const { return resizable; }
    void setResizable(bool on);
    bool hasHScroll() const { return hscroll; }  // the canvas's scroll bars
    bool hasVScroll() const { return vscroll; }
    bool inputEnabled() const;
    // A property of a code the runtime knows but leaves to another layer (PropPreviewQueue...).
    std::string& keptProperty(int prop, int index) { return extra[{prop, index}]; }

    bool isFrame() const { return def_.kind == StructureKind::Frame; }
    bool isDialog() const { return def_.kind == StructureKind::Dialog; }

    // Events
    void post(const EventRec& e);
    void postUser(int event, int field, int keyCode = 0, int keyChar = 0);
    EventRec takeQueued();       // the first queued event; the queue is not empty
    void dropQueued(int event);  // every queued event of that kind

    // Controls
    Control* control(int number) const;
    Control* controlByName(const std::string& name) const;
    Control* controlOf(const QWidget* w) const;
    void display(Control& c);      // from the variable
    void displayAll(bool skipDirty);
    // Takes the control's text into its variable; false (beep, focus kept) when refused.
    bool commit(Control& c);
    bool commitDirty();            // every changed entry; false at the first refusal
    bool revalidateAll();          // every editing control in order; false at the first refusal
    // What a text control holds, in the line ends of the variable it showed (CR LF stays CR LF).
    std::string textContents(const Control& c) const;
    void focus(Control& c);
    Control* focused() const;
    Control* defaultButton() const;
    void pressButton(Control& c, bool user);
    // A button shows its icon alone when it has one that loads, else its text.
    void dressButton(Control& c);
    // A hidden or disabled control's hot key and hot letter are off, so that the key reaches
    // whatever else wants it (Enter: the default button).
    void syncShortcuts(Control& c);

    // Geometry
    int px(int du) const;          // horizontal dialog units to pixels
    int py(int du) const;
    int dux(int px) const;
    int duy(int py) const;
    void place(Control& c);          // from the definition
    void applyGeometry(Control& c);  // from c.x(), c.y(), c.width(), c.height()
    void moveControl(Control& c, const Position& p);  // dialog units, as the procedure gives them
    // An image that takes its picture's own size: `natural` pixels, kept in dialog units.
    void fitToPicture(Control& c, QSize natural);
    void hideControl(Control& c, bool hide);
    void disableControl(Control& c, bool off);
    void makeDefault(Control& c, bool on);  // the one default button, or none
    Position position() const;     // window, in dialog units
    void setPosition(const Position& p);
    Position shownPosition() const;  // what the window shows now, pending normal place or not
    void leaveMaximized();           // about to be put back to normal: report its normal place at once
    void noteGeometryChange();       // the window moved or changed size (the user, the desktop)
    void resizeClient(QSize size);   // pixels, tool bar included
    void setTitle(const std::string& t);
    // A window not shown yet, or closed, opens maximised when it is shown.
    void markMaximized() { def_.maximized = true; }
    void setScrollBars(bool horizontal, bool vertical);
    void updateScrollExtent();       // after controls moved or changed size
    void setIcon(const std::string& name);
    void setTimer(int hundredths);
    void setStatusText(int section, const std::string& text);
    std::string statusText(int section) const;

    void show();
    void closeNow();               // hides; the procedure's loop ends
    void setInputEnabled(bool on);

    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int handle_;
    int context_;
    StructureDef def_;
    QPointer<QWidget> top_;
    QPointer<QWidget> client_;
    QPointer<QWidget> canvas_;
    QPointer<QWidget> toolStrip_;
    QPointer<QScrollArea> scroller_;
    QMainWindow* frame_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    std::vector<StatusSection*> sections_;
    std::map<int, QAction*> menuActions_;
    QFont font_;
    std::vector<std::unique_ptr<Control>> controls_;
    std::deque<EventRec> queue_;
    bool closed_ = false;
    bool shown_ = false;
    int timerHundredths_ = 0;
    std::string title_;
    std::string iconName_;
    std::map<QAction*, const MenuItemDef*> menuItems;
    double duX = 1, duY = 1;      // pixels per dialog unit
    std::map<int, Control*> byNumber;
    EventRec current_;
    QTimer timer;
    bool resizable = false;
    bool hscroll = false, vscroll = false;
    std::map<std::pair<int, int>, std::string> extra;
    bool loopEnded_ = false;
    bool leaving_ = false;
    bool active_ = false;
    bool everActive_ = false;
    int closeDownAnswer_ = 0;
    QSize initialSize;
    // A top-level window's normal place, as given by setPosition or left by the user while normal.
    // The window manager takes its time to put a maximised window back, so while normalPending
    // the window reports this place rather than what it still shows.
    std::optional<Position> normalPlace;
    bool normalPending = false;
    // When the runtime last placed, maximised or restored the window itself: the window manager's
    // answers (stale sizes included) trail behind for a while and are not the user's doing.
    QElapsedTimer ownPlacement;
    // The runtime placed the window before the window manager's decoration was known: it is fitted
    // onto the screen again once it is (a title bar above the screen's top cannot be grabbed).
    QTimer* fitTimer = nullptr;
    int fitTries = 0;
    bool oversize = false;  // its size was cut to the screen's

    void build(const Bindings& bindings);
    void buildFrame();
    void buildControls(const std::vector<ControlDef>& defs, QWidget* area, const Bindings& bindings,
                       const ControlDef* option);
    void buildControl(Control& c);
    void buildMenus();
    void queueMenuMessageCheck();
    // The Window menu ends in the list of open document windows, renewed each time it drops down.
    void listDocumentWindows(QMenu* menu);
    std::vector<QPointer<QAction>> windowList;
    QSize defaultClientSize() const;  // pixels, for a window whose definition leaves its size open
    void centreForFirstShowing();     // on what it opens in
    QMargins decoration() const;      // the window manager's frame around a top-level window
    // A top-level window's client rectangle moved onto the screen (see FitOnScreen).
    QRect fitted(QRect client, bool wholeSize = false) const;
    void fitOnScreen();               // moves a top-level window onto the screen when it is off it
    void fitWhenDecorated();          // fitOnScreen once the window manager's decoration is known
    void linkPrompts();
};

// Where a top-level window with client rectangle `client` and window-manager decoration
// `decoration` goes on the available screen area `area`. A place stands while the title bar is
// not above the area and three quarters of the window's width and height lie on it; otherwise the
// window is moved the least distance that puts it wholly on the area. A window larger than the
// area is first made as large as the area, decoration included; with `wholeSize` so is one whose
// decoration does not fit on the area.
QRect FitOnScreen(QRect client, QMargins decoration, QRect area, bool wholeSize = false);

void PerformStandardAction(const std::string& action, Window* from);
// Tests stand in for a desktop that does (true) or does not (false) let programs place top-level
// windows; nullopt asks the platform again.
void OverridePlatformPlacesWindows(std::optional<bool> places);

}  // namespace zrt
