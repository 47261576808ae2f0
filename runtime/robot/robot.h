#pragma once
// The test robot: drives the program's procedures on Qt's offscreen platform as a user would.
//
//   zrt::robot::Robot robot;                       // one per test: a clean slate before and after
//   int ctx = robot.start(DemoMsgBox);             // runs as a fiber, exactly as in the program
//   auto win = robot.window("DEMOMSGBOX$WINDOW");  // waits until it is open
//   win.press("?BUTTON1");
//   auto box = robot.messageBox();                 // waits for the next message box
//   EXPECT_EQ(box.text(), "This is a sample|message box.");
//   box.answer(zrt::ButtonOK);
//   win.close();                                   // the close box
//   robot.waitEnded(ctx);
//
// Every wait spins the Qt event loop on the main stack until its condition holds or the timeout
// passes (10 s unless set), then throws robot::Failure saying what it saw; GoogleTest reports it.
#include "runtime/ui/ui.h"

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace zrt {
class Window;
struct Control;
}

namespace zrt::robot {

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Timeout = std::chrono::milliseconds;
// A control by number or by name ("?OK").
using ControlId = std::variant<int, std::string>;

// Scroll-bar requests a user can make on a list.
enum class Scroll { LineUp, LineDown, PageUp, PageDown, Top, Bottom };

class WindowRef {
public:
    WindowRef() = default;
    WindowRef(WindowHandle h, std::string label) : handle_(h), label_(std::move(label)) {}
    WindowHandle handle() const { return handle_; }
    const std::string& label() const { return label_; }
    bool open() const;                       // still open (not closed by its procedure)
    std::string title() const;
    Position position() const;               // dialog units
    int focused() const;                     // number of the focused control, 0 when none
    int number(const std::string& name) const;

    // Reading controls
    std::string text(ControlId c) const;     // what the control shows now (an icon button: its text)
    bool shown(ControlId c) const;
    bool enabled(ControlId c) const;         // enabled and able to take input
    Position position(ControlId c) const;    // dialog units
    std::vector<std::vector<std::string>> rows(ControlId list) const;  // cells of every row
    std::vector<std::string> row(ControlId list, int n) const;         // cells of row n (1-based)
    int choice(ControlId list) const;
    int thumb(ControlId list) const;
    int items(ControlId list) const;         // whole rows that fit
    std::string status(int section) const;   // frame status bar section (1-based)
    bool checked(ControlId c) const;         // check box or radio

    // Acting
    void type(ControlId entry, const std::string& text) const;  // replaces the entry's text
    void press(ControlId button) const;                     // click
    void key(ControlId c, int keyCode, int repeat = 1) const;  // runtime key code (KeyInsert, 'A', KeyCtrl|KeyEnter)
    void key(int keyCode) const;                            // to whatever has the focus
    void keys(ControlId c, const std::string& text) const;   // printable characters, one key each
    void focus(ControlId c) const;
    void click(ControlId c, int row = 0) const;             // a list row, a check box, a radio
    void doubleClick(ControlId list, int row) const;
    void wheel(ControlId list, int notches) const;          // positive: away from the user (up)
    void scroll(ControlId list, Scroll request) const;      // on the vertical scroll bar
    void dragThumb(ControlId list, int position) const;     // 0..100, let go there
    void spin(ControlId c, int steps) const;                // arrows of a spin box
    void resize(int width, int height) const;               // dialog units, the client area
    void minimize() const;                                  // a document window, to its icon
    void close() const;                                     // the close box
    void menu(int number) const;                            // a frame menu item by number
    void menu(const std::string& path) const;               // "&File/&People" or "File/People"
    void activate() const;
    bool png(const std::string& file) const;                // screenshot of the window
    bool png(ControlId c, const std::string& file, int scale = 1) const;  // of one control, enlarged

    zrt::Window* window() const;  // throws when it has gone
    zrt::Control* control(ControlId c) const;

private:
    WindowHandle handle_ = 0;
    std::string label_;
};

class MessageBoxRef {
public:
    explicit MessageBoxRef(const void* box = nullptr) : box_(box) {}
    std::string text() const;    // as given, "|" for line breaks
    std::string title() const;
    int icon() const;
    int buttons() const;
    int defaultButton() const;
    void answer(int button) const;  // press that button
    void escape() const;            // the Escape key
    void closeBox() const;          // the close box
    bool png(const std::string& file) const;
private:
    const void* box_;
};

class FileDialogRef {
public:
    explicit FileDialogRef(const void* d = nullptr) : d_(d) {}
    std::string title() const;
    std::string filter() const;     // as given, "desc|pattern|..."
    void choose(const std::string& file) const;
    void cancel() const;
private:
    const void* d_;
};

// The help window, which is the runtime's own and not a program window. Widgets by object name:
// "contents", "query", "hits", "page", "tabs", "back", "forward".
class HelpRef {
public:
    bool open() const;                             // shown
    void key(int keyCode) const;                   // to whatever has the focus in it
    void tab(int index) const;                     // a click on tab 0 (Contents) or 1 (Search)
    void followLink(const std::string& file) const;  // a click on the page's first link to it
    void back() const;
    void forward() const;
    std::string highlighted() const;  // file of the entry marked in the contents, "" for none
    std::string focus() const;        // object name of the widget with the focus
};

class Robot {
public:
    explicit Robot(Timeout timeout = Timeout(10000));
    ~Robot();  // stops every procedure still running and discards its windows
    Robot(const Robot&) = delete;
    Robot& operator=(const Robot&) = delete;

    void setTimeout(Timeout t) { timeout_ = t; }
    int start(ProcedureFn procedure, int stack = 25000);
    void waitEnded(int context) const;
    bool ended(int context) const;
    std::string endReason(int context) const;  // the error that ended it, if one did

    WindowRef window(const std::string& label) const;   // waits until one is open and shown
    WindowRef window(const std::string& label, int nth) const;  // the nth such window (1-based)
    bool hasWindow(const std::string& label) const;
    int windowCount(const std::string& label) const;
    void waitClosed(const WindowRef& w) const;
    WindowRef frame() const;                              // the application frame
    MessageBoxRef messageBox() const;                     // waits for the oldest open one
    bool messageBoxOpen() const;
    FileDialogRef fileDialog() const;
    HelpRef help() const;                                 // waits until the help window shows

    void waitFor(const std::function<bool()>& condition, const std::string& what) const;
    void waitFor(const std::function<bool()>& condition, const std::string& what, Timeout t) const;
    // Lets every runnable procedure and the event loop run until nothing is left to do.
    void settle() const;
    int beeps() const;
    bool busyCursor() const;
    // Stands in for a desktop that lets (true) or does not let (false) programs place their
    // top-level windows, as Wayland does not; until the robot goes.
    void platformPlacesWindows(bool places) const;
    std::string describe() const;   // the open windows and boxes, for failure messages

private:
    Timeout timeout_;
};

}  // namespace zrt::robot
