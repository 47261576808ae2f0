// Keys as procedures see them: printable characters never read as a key code, hot keys follow
// their button's state, and Enter goes to the default button the window has now.
#include "fixtures.h"

#include "runtime/ui/qt_convert.h"

#include <gtest/gtest.h>

using namespace zrt;
using namespace uitest;

namespace {

struct Alerted {
    int key = 0, ch = 0;
};

// An entry with Insert, Delete, PgUp and Down alerted, as a browse's locator would have them.
struct AlertForm {
    FixedString<20> text;
    std::vector<Alerted> alerts;
    void operator()()
    {
        Frame frame;
        frame.run([&] {
            OpenWindow(Win("KEYS$WINDOW", {Entry("?TEXT", "s20", 4, 4)}), {{"?TEXT", Var(text)}});
            ActivateWindow();
            SetProperty(1, PropAlrt, KeyInsert, 1);
            SetProperty(1, PropAlrt, KeyDelete, 2);
            SetProperty(1, PropAlrt, 0x21, 3);  // PgUp
            SetProperty(1, PropAlrt, 0x28, 4);  // Down
            Loop([&] {
                if (CurrentEvent() == EventAlertKey) alerts.push_back({KeyCode(), KeyChar()});
                return 0;
            });
        });
    }
};

TEST(Keys, PrintableCharactersNeverMatchAKeyCode)
{
    robot::Robot robot;
    AlertForm form;
    robot.start(std::ref(form));
    auto win = robot.window("KEYS$WINDOW");
    // "-" is Insert's code, "." Delete's, "!" PgUp's and "(" Down's in the character set.
    win.keys("?TEXT", "-.!(");
    robot.settle();
    EXPECT_EQ(win.text("?TEXT"), "-.!(");
    EXPECT_TRUE(form.alerts.empty()) << "a typed character was taken for key 0x" << std::hex << form.alerts[0].key;
    // The keys themselves still are what the procedure alerted.
    const int keys[] = {KeyInsert, KeyDelete, 0x21, 0x28};
    for (int k : keys) win.key("?TEXT", k);
    robot.waitFor([&] { return form.alerts.size() == 4; }, "four alerted keys");
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(form.alerts[i].key, keys[i]) << i;
        EXPECT_EQ(form.alerts[i].ch, 0) << i;
    }
}

// The keys as they come from the keyboard, main block and keypad (Num Lock on and off), with the
// modifiers a US layout sends: a character never reads as the key its Latin-1 code names.
TEST(Keys, EveryKeyboardsCharactersAndKeysGetTheirOwnCodes)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier, pad = Qt::KeypadModifier;
    struct Case {
        const char* what;
        int qtKey;
        Qt::KeyboardModifiers mods;
        int code;
    };
    const Case cases[] = {
        {"minus", Qt::Key_Minus, none, KeyPrintable | '-'},
        {"full stop", Qt::Key_Period, none, KeyPrintable | '.'},
        {"exclamation mark (shifted 1)", Qt::Key_Exclam, shift, KeyPrintable | '!'},
        {"opening parenthesis (shifted 9)", Qt::Key_ParenLeft, shift, KeyPrintable | '('},
        {"keypad minus", Qt::Key_Minus, pad, KeyPrintable | '-'},
        {"keypad decimal point, Num Lock on", Qt::Key_Period, pad, KeyPrintable | '.'},
        {"Insert", Qt::Key_Insert, none, KeyInsert},
        {"Delete", Qt::Key_Delete, none, KeyDelete},
        {"PgUp", Qt::Key_PageUp, none, 0x21},
        {"Down", Qt::Key_Down, none, 0x28},
        {"keypad Insert, Num Lock off", Qt::Key_Insert, pad, KeyInsert},
        {"keypad Delete, Num Lock off", Qt::Key_Delete, pad, KeyDelete},
        {"keypad PgUp, Num Lock off", Qt::Key_PageUp, pad, 0x21},
        {"Shift+Insert", Qt::Key_Insert, shift, KeyShift | KeyInsert},
        {"Ctrl+minus", Qt::Key_Minus, Qt::ControlModifier, KeyCtrl | KeyPrintable | '-'},
        {"a letter", Qt::Key_B, none, 'B'},
        {"keypad digit", Qt::Key_7, pad, '7'},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        EXPECT_EQ(RuntimeKeyCode(t.qtKey, t.mods), t.code);
    }
    // And back: an alerted character's shortcut is the character, not the key of its code.
    EXPECT_EQ(SequenceOfKey(KeyPrintable | '.'), QKeySequence(Qt::Key_Period));
    EXPECT_EQ(SequenceOfKey(KeyDelete), QKeySequence(Qt::Key_Delete));
}

// A character's code carries the character, so a procedure may alert one; KeyChar is the character.
TEST(Keys, AnAlertedCharacterArrivesWithItsCharacter)
{
    robot::Robot robot;
    std::vector<Alerted> seen;
    robot.start([&] {
        FixedString<20> text;
        Frame frame;
        frame.run([&] {
            OpenWindow(Win("KEYS$WINDOW", {Entry("?TEXT", "s20", 4, 4)}), {{"?TEXT", Var(text)}});
            ActivateWindow();
            SetProperty(1, PropAlrt, KeyPrintable | '-', 1);
            SetProperty(1, PropAlrt, KeyPrintable | '.', 2);
            Loop([&] {
                if (CurrentEvent() == EventAlertKey) seen.push_back({KeyCode(), KeyChar()});
                return 0;
            });
        });
    });
    auto win = robot.window("KEYS$WINDOW");
    win.keys("?TEXT", "a-.");
    robot.waitFor([&] { return seen.size() == 2; }, "the two alerted characters");
    EXPECT_EQ(seen[0].key, KeyPrintable | '-');
    EXPECT_EQ(seen[0].ch, '-');
    EXPECT_EQ(seen[1].key, KeyPrintable | '.');
    EXPECT_EQ(seen[1].ch, '.');
    EXPECT_EQ(win.text("?TEXT"), "a");
}

// A browse's buttons: ?SELECT answers to Enter by its hot key, ?CHANGE is the default button.
StructureDef BrowseButtons()
{
    auto select = PushButton("?SELECT", "&Select", 4, 24);
    select.key.code = KeyEnter;
    auto change = PushButton("?CHANGE", "&Change", 50, 24);
    change.isDefault = true;
    auto other = PushButton("?OTHER", "&Other", 96, 24);
    return Win("BUTTONS$WINDOW", {Entry("?TEXT", "s20", 4, 4), select, change, other});
}
constexpr int SelectButton = 2, ChangeButton = 3, OtherButton = 4;

struct EnterCase {
    const char* what;
    std::function<void()> setUp;  // runs in the procedure once the window is open
    int pressed;                  // the button Enter presses, 0 for none
};

TEST(Keys, EnterPressesTheButtonThatIsThereNow)
{
    const EnterCase cases[] = {
        {"select shown: its hot key", [] {}, SelectButton},
        {"select hidden: the default", [] { HideControls(SelectButton); }, ChangeButton},
        {"select disabled: the default", [] { DisableControl(SelectButton); }, ChangeButton},
        {"select hidden and disabled (browse mode)", [] { HideControls(SelectButton); DisableControl(SelectButton); },
         ChangeButton},
        {"select hidden then shown again", [] { HideControls(SelectButton); UnhideControls(SelectButton); }, SelectButton},
        {"default disabled: nothing", [] { DisableControl(SelectButton); DisableControl(ChangeButton); }, 0},
        {"default moved at run time", [] { HideControls(SelectButton); SetProperty(OtherButton, PropDefault, 1); },
         OtherButton},
    };
    for (const EnterCase& t : cases) {
        SCOPED_TRACE(t.what);
        robot::Robot robot;
        std::vector<int> accepted;
        bool ready = false;
        robot.start([&] {
            FixedString<20> text;
            Frame frame;
            frame.run([&] {
                OpenWindow(BrowseButtons(), {{"?TEXT", Var(text)}});
                ActivateWindow();
                t.setUp();
                SelectControl(1);
                ready = true;
                Loop([&] {
                    if (CurrentEvent() == EventAccepted && CurrentField() != 1) accepted.push_back(CurrentField());
                    return 0;
                });
            });
        });
        auto win = robot.window("BUTTONS$WINDOW");
        robot.waitFor([&] { return ready; }, "the window set up");
        robot.settle();
        win.key("?TEXT", KeyEnter);
        robot.settle();
        if (t.pressed) {
            robot.waitFor([&] { return !accepted.empty(); }, "a pressed button");
            EXPECT_EQ(accepted, std::vector<int>{t.pressed});
        } else {
            EXPECT_TRUE(accepted.empty()) << "pressed " << accepted[0];
        }
    }
}

}  // namespace
