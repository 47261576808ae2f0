#pragma once
// The window object behind a WindowHandle: the widgets built from a definition, the control table
// by number, the window's event queue. Private to the runtime and the robot.
#include "runtime/core/variable.h"
#include "runtime/ui/definition.h"
#include "runtime/ui/ui.h"

#include <QFont>
#include <QSize>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QElapsedTimer>
#include <QTimer>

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
    Window* win = nullptr;
    const ControlDef* def = nullptr;
    int number = 0;                 // 0 when unnumbered
    const ControlDef* option = nullptr;  // radio: its option group
    QPointer<QWidget> widget;
    QWidget* parentArea = nullptr;  // canvas or tool bar the control lives on
    VarRef var;
    bool bound = false;
    bool dirty = false;             // the user changed the text and it is not yet taken in
    bool hidden = false, disabled = false;
    std::map<int, int> alerts;      // slot -> key code
    QButtonGroup* radios = nullptr; // option group
    std::string iconName;
    QPointer<QShortcut> hotLetter;  // a button showing only its icon still answers to its hot letter
    bool isDefault = false;
    std::optional<std::string> textOverride;  // text set at run time
    std::map<std::pair<int, int>, std::string> extra;  // properties kept for other layers
    // Position in dialog units as the procedure sees it.
    int x = 0, y = 0, width = 0, height = 0;
    bool shows() const;             // kind shows a variable
    bool edits() const;             // kind edits its variable (entry, text, spin)
};

class Window : public QObject {
    Q_OBJECT
public:
    Window(int handle, int context, const StructureDef& def, const Bindings& bindings);
    ~Window() override;

    int handle;
    int context;
    StructureDef def;
    QPointer<QWidget> top;        // what the user sees as the window
    QPointer<QWidget> client;     // tool bar + canvas
    QPointer<QWidget> canvas;     // where controls live
    QPointer<QWidget> toolStrip;
    QPointer<QScrollArea> scroller;  // holds the canvas
    QMainWindow* frame = nullptr; // application frame only
    QMdiArea* mdi = nullptr;
    std::vector<StatusSection*> sections;
    std::map<int, QAction*> menuActions;  // menu item number -> action
    std::map<QAction*, const MenuItemDef*> menuItems;
    QFont font;
    double duX = 1, duY = 1;      // pixels per dialog unit
    std::vector<std::unique_ptr<Control>> controls;  // definition order
    std::map<int, Control*> byNumber;

    std::deque<EventRec> queue;
    EventRec current;
    bool closed = false;
    bool loopEnded = false;
    bool leaving = false;
    bool shown = false;
    bool active = false;
    bool everActive = false;
    int closeDownAnswer = 0;      // 1 closed, 2 refused, during a close-down round
    QTimer timer;
    int timerHundredths = 0;
    std::string title;
    std::string iconName;
    bool resizable = false;
    bool hscroll = false, vscroll = false;
    QSize initialSize;
    std::map<std::pair<int, int>, std::string> extra;
    // A top-level window's normal place, as given by setPosition or left by the user while normal.
    // The window manager takes its time to put a maximised window back, so while normalPending
    // the window reports this place rather than what it still shows.
    std::optional<Position> normalPlace;
    bool normalPending = false;
    // When the runtime last placed, maximised or restored the window itself: the window manager's
    // answers (stale sizes included) trail behind for a while and are not the user's doing.
    QElapsedTimer ownPlacement;

    bool isFrame() const { return def.kind == StructureKind::Frame; }
    bool isDialog() const { return def.kind == StructureKind::Dialog; }

    // Events
    void post(const EventRec& e);
    void postUser(int event, int field, int keyCode = 0, int keyChar = 0);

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
    void focus(Control& c);
    Control* focused() const;
    Control* defaultButton() const;
    void pressButton(Control& c, bool user);
    // A button shows its icon alone when it has one that loads, else its text.
    void dressButton(Control& c);

    // Geometry
    int px(int du) const;          // horizontal dialog units to pixels
    int py(int du) const;
    int dux(int px) const;
    int duy(int py) const;
    void place(Control& c);          // from the definition
    void applyGeometry(Control& c);  // from c.x, c.y, c.width, c.height
    Position position() const;     // window, in dialog units
    void setPosition(const Position& p);
    Position shownPosition() const;  // what the window shows now, pending normal place or not
    void leaveMaximized();           // about to be put back to normal: report its normal place at once
    void noteGeometryChange();       // the window moved or changed size (the user, the desktop)
    void resizeClient(QSize size);   // pixels, tool bar included
    void setTitle(const std::string& t);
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
    void build(const Bindings& bindings);
    void buildFrame();
    void buildControls(const std::vector<ControlDef>& defs, QWidget* area, const Bindings& bindings,
                       const ControlDef* option);
    void buildControl(Control& c);
    void buildMenus();
    void queueMenuMessageCheck();
    QSize defaultClientSize() const;  // pixels, for a window whose definition leaves its size open
    void linkPrompts();
};

// Registry of open windows.
Window* FindWindow(WindowHandle h);
// A context's windows (-1: the running context). TopWindow: the newest it has not disposed, closed
// or not (a procedure still saves the geometry of the window its loop saw closed). LoopWindow: the
// newest whose closing its event loop has not yet reported (the one events belong to).
// OpenTopWindow: the newest still open (the one that takes input).
Window* TopWindow(int context = -1);
Window* LoopWindow(int context = -1);
Window* OpenTopWindow(int context = -1);
Window* AppFrame();                   // the application frame, when one is open
std::vector<Window*> AllWindows();
// Text with & hot letters turned into Qt's form and | into line breaks.
QString QtText(const std::string& text, bool mnemonic);
QString PlainText(const std::string& text);  // & markers removed
int RuntimeKeyCode(int qtKey, Qt::KeyboardModifiers mods);
QFont MakeFont(const FontDef& f, const QFont& base);
// Maps the typefaces the definitions name to installed faces of the same metrics; run at start-up.
void InstallFontSubstitutes();
unsigned Rgb(unsigned bgr);
void NoteBeep();
int BeepCount();
void PerformStandardAction(const std::string& action, Window* from);
void DisposeWindowObject(Window* w);
QKeySequence SequenceOfKey(int code);  // runtime key code -> Qt
// Tests stand in for a desktop that does (true) or does not (false) let programs place top-level
// windows; nullopt asks the platform again.
void OverridePlatformPlacesWindows(std::optional<bool> places);

}  // namespace zrt
