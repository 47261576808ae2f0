// The small demonstrations driven as a user drives them: the message box demo, the About box and
// the timed message with its demonstration.
#include "tests/tools/support.h"

#include "runtime/core/decimal.h"
#include "runtime/core/pictures.h"

#include <QLabel>

namespace {

using namespace zrt;
using toolstest::ToolsTest;

using Demos = ToolsTest;

TEST_F(Demos, MessageBoxDemoShowsTwoLinesAndClosesOnlyOnYes)
{
    int ctx = robot().start(DemoMsgBox);
    auto win = robot().window("DEMOMSGBOX$WINDOW");
    EXPECT_EQ(win.title(), "Message Box Template Demos");
    // Compares control numbers: the first demo button must have the focus without any key or
    // click.
    EXPECT_EQ(win.focused(), win.number("?DEMO1"));

    win.press("?DEMO1");
    auto box = robot().messageBox();
    // The '|' parts the two lines of the message; the robot reports the text with it still in
    // place.
    EXPECT_EQ(box.text(), "This is a sample|message box.");
    EXPECT_EQ(box.title(), "Message Box Demo");
    EXPECT_EQ(box.icon(), IconExclamation);
    EXPECT_EQ(box.buttons(), ButtonOK);
    box.answer(ButtonOK);
    // The first box must be gone before the next button is pressed, or messageBox() could find the
    // old one again.
    robot().waitFor([&] { return !robot().messageBoxOpen(); }, "the box to go");

    win.press("?DEMO2");
    box = robot().messageBox();
    EXPECT_EQ(box.text(), "Close the Window?");
    EXPECT_EQ(box.title(), "Program Control Example");
    EXPECT_EQ(box.icon(), IconQuestion);
    EXPECT_EQ(box.buttons(), ButtonYes + ButtonNo);
    EXPECT_EQ(box.defaultButton(), ButtonYes);
    box.answer(ButtonNo);
    robot().waitFor([&] { return !robot().messageBoxOpen(); }, "the box to go");
    // No must only close the box. The same button is then pressed again and answered with Yes,
    // which ends the procedure.
    EXPECT_TRUE(win.open());

    win.press("?DEMO2");
    robot().messageBox().answer(ButtonYes);
    robot().waitEnded(ctx);
    EXPECT_NE(iniText().find("[DemoMsgBox]"), std::string::npos) << iniText();
    // A position entry shows that the window's place was saved as well, not just an empty section.
    EXPECT_NE(iniText().find("XPosit="), std::string::npos);
}

TEST_F(Demos, AboutShowsTheDataVersionWithTwoPlaces)
{
    struct Case {
        double version;
        const char* shown;
    };
    for (const Case& c : {Case{1, "1.00"}, Case{2.5, "2.50"}}) {
        SCOPED_TRACE(c.shown);
        // Set before the start, so the window has the version when it opens. The values 1 and 2.5
        // show that missing decimals are filled with zeros.
        GLO.APPVERSION = Decimal<5, 2>(c.version);
        int ctx = robot().start(HelpAbout);
        auto win = robot().window("HELPABOUT$LABEL");
        EXPECT_EQ(win.title(), "About Zelmoran");
        EXPECT_EQ(win.text("?GLO:APPVERSION"), c.shown);
        EXPECT_EQ(win.text("?STRING1"), "Zelmoran");
        // Only asks that these lines are not blank, so their wording can change without touching
        // the test.
        EXPECT_FALSE(win.text("?STRING2").empty());
        EXPECT_FALSE(win.text("?STRING5").empty());
        win.press("?OKBUTTON");
        robot().waitEnded(ctx);
        EXPECT_EQ(iniText().find("[HelpAbout]"), std::string::npos) << "the About box keeps no geometry";
    }
}

// Runs the timed message in a context of its own, as a procedure calling it would.
struct TimedCall {
    std::int32_t result = -1;
    int start(robot::Robot& r, std::string text, std::optional<std::string> title, std::optional<std::int32_t> duration)
    {
        // Text, title and duration are copied into the started call, so the caller's values need
        // not outlive start(). The object itself is held by pointer and must stay until waitEnded.
        return r.start([this, text, title, duration] { result = TimedMessage(text, title, duration); });
    }
};

TEST_F(Demos, TimedMessageSizesItselfToTheLongerOfTextAndTitle)
{
    // The clock counts hundredths of a second, so this is ten o'clock. As it stands still, no time
    // passes for the message however slow the test is.
    OverrideClock(10 * 3600 * 100);  // frozen: only the button ends these
    struct Case {
        const char* text;
        std::optional<std::string> title;
        int textWidth;
        int windowWidth;
        const char* shownTitle;
    };
    // The text widths fit five units for each character of the longer string plus 8: 23 characters
    // give 123, "Title" gives 33 and "Timed Message" gives 73. The window is as wide as its text,
    // except that the short "Hello" case is held at 64.
    const Case cases[] = {
        {"This is a timed message", std::string("Message Box Title"), 123, 123, "Message Box Title"},
        {"Hello", std::string("Title"), 33, 64, "Title"},
        {"Hi", std::nullopt, 73, 73, "Timed Message"},  // the default title is the longer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TimedCall call;
        // Counted from here, so beeps of earlier passes do not matter; each message must add
        // exactly one.
        int beeps = robot().beeps();
        int ctx = call.start(robot(), c.text, c.title, std::nullopt);
        auto win = robot().window("TIMEDMESSAGE$WINDOW");
        EXPECT_EQ(win.title(), c.shownTitle);
        EXPECT_EQ(win.position("?LCL:TEXT").width, c.textWidth);
        EXPECT_EQ(win.position().width, c.windowWidth);
        // The window on the screen follows, not only its client area (a dialog's layout kept its
        // first size as the least it would take).
        robot().settle();
        // Read after settle(), so that a resize still under way has reached the outer window.
        EXPECT_EQ(win.window()->topWidget()->width(), win.window()->clientWidget()->width());
        EXPECT_EQ(win.position("?BUTTON1").x, 4);
        EXPECT_EQ(win.position("?LCL:TIMELEFT").x, 36);
        EXPECT_EQ(robot().beeps(), beeps + 1);
        win.press("?BUTTON1");
        robot().waitEnded(ctx);
        // 1 means that the button ended the message; running out of time or the close box gives 0.
        EXPECT_EQ(call.result, 1);
    }
}

TEST_F(Demos, TimedMessageEndsWhenItsTimeRunsOutAlsoAcrossMidnight)
{
    struct Case {
        const char* what;
        int opensAt;
        std::optional<std::int32_t> duration;
        int stillOpenAt;
        int endedBy;
    };
    const int day = TicksPerDay;
    // Each case looks at the clock twice, just before and just after the time is up. The last
    // opens 500 ticks before midnight with 1000 to run: at 400 the next day 900 have passed and
    // 100 are left, at 501 the time is over by 1.
    const Case cases[] = {
        {"ten seconds by default", 12 * 360000, std::nullopt, 12 * 360000 + 999, 12 * 360000 + 1001},
        {"two seconds", 12 * 360000, 200, 12 * 360000 + 150, 12 * 360000 + 201},
        {"across midnight", day - 500, 1000, 400, 501},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OverrideClock(c.opensAt);
        TimedCall call;
        int ctx = call.start(robot(), "Wait", std::string("Clock"), c.duration);
        auto win = robot().window("TIMEDMESSAGE$WINDOW");
        EXPECT_EQ(win.text("?LCL:TIMELEFT"), "") << "blank until the first tick";
        // A time left of exactly 0, or more, keeps it open.
        OverrideClock(c.stillOpenAt);
        // A clock reading below the opening one means midnight has passed, so a whole day is
        // added. The default of 1000 stands in when no duration was given.
        std::int32_t left =
            c.duration.value_or(1000) - (c.stillOpenAt - c.opensAt + (c.stillOpenAt < c.opensAt ? day : 0));
        ASSERT_GT(left, 0);
        std::string shown = Format(Var(left), "t4b");
        // Waiting for this exact text proves that a tick has seen the new clock. Without it, the
        // window could be found open merely because no tick had come yet.
        robot().waitFor([&] { return win.text("?LCL:TIMELEFT") == shown; }, "a tick showing " + shown);
        EXPECT_TRUE(win.open()) << win.text("?LCL:TIMELEFT");
        // One tick past the duration in each case, since the message ends only when the time left
        // falls below 0.
        OverrideClock(c.endedBy);
        robot().waitEnded(ctx);
        EXPECT_EQ(call.result, 0);
    }
}

TEST_F(Demos, TimedMessageClosedByItsCloseBoxReturnsZero)
{
    OverrideClock(100);
    TimedCall call;
    int ctx = call.start(robot(), "Close me", std::nullopt, std::nullopt);
    robot().window("TIMEDMESSAGE$WINDOW").close();
    robot().waitEnded(ctx);
    EXPECT_EQ(call.result, 0);
}

TEST_F(Demos, TimedMessageDemoReportsHowTheLastMessageEnded)
{
    OverrideClock(8 * 360000);
    int ctx = robot().start(DemoTimeMsg);
    auto win = robot().window("DEMOTIMEMSG$WINDOW");
    // The line reads like this before any message was shown. That is why the button is pressed
    // first below: only then does the later "not pressed" show a real change.
    EXPECT_EQ(win.text("?LCL:RETURNSTRING"), "The Timed Message button was not pressed.");

    win.press("?DEMO1");
    auto msg = robot().window("TIMEDMESSAGE$WINDOW");
    EXPECT_EQ(msg.title(), "Message Box Title");
    EXPECT_EQ(msg.text("?LCL:TEXT"), "This is a timed message");
    msg.press("?BUTTON1");
    robot().waitClosed(msg);
    robot().waitFor([&] { return win.text("?LCL:RETURNSTRING") == "The Timed Message button was pressed."; },
                    "the pressed line");

    win.press("?DEMO1");
    msg = robot().window("TIMEDMESSAGE$WINDOW");
    // The message opened at 8 * 360000, so 1001 ticks, just over ten seconds, have now passed for
    // it.
    OverrideClock(8 * 360000 + 1001);
    robot().waitClosed(msg);
    robot().waitFor([&] { return win.text("?LCL:RETURNSTRING") == "The Timed Message button was not pressed."; },
                    "the not pressed line");
    // Lets events still waiting run first, so a demonstration that closed itself late would be
    // noticed.
    robot().settle();
    EXPECT_TRUE(win.open()) << "the demonstration stays open after a message that ran out";

    win.press("?CLOSE");
    robot().waitEnded(ctx);
    EXPECT_NE(iniText().find("[DemoTimeMsg]"), std::string::npos);
}

}  // namespace
