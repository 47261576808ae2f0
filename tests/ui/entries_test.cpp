// Entries and their variables: text taken in before a button is handled, refused text keeping the
// focus, the select-all revalidation ending in EventCompleted, prompts' hot letters.
#include "fixtures.h"

#include <gtest/gtest.h>

using namespace zrt;
using namespace uitest;

namespace {

// Win numbers the controls in list order, so the order here decides the field numbers that the
// constants below and the event loop compare against.
StructureDef FormWindow()
{
    // Each prompt stands directly before its entry because its hot letter focuses the control that
    // follows it.
    auto prompt = Labelled(ControlKind::Prompt, "?NAME:PROMPT", "&Name:", 4, 6, 30, 10);
    auto agePrompt = Labelled(ControlKind::Prompt, "?AGE:PROMPT", "&Age:", 4, 22, 30, 10);
    return Win("FORM$WINDOW", {prompt, Entry("?NAME", "s20", 40, 4), agePrompt, Entry("?AGE", "n3", 40, 20, 30),
                               PushButton("?OK", "OK", 4, 40), PushButton("?SELECTALL", "Check", 50, 40)});
}
// Prompts take numbers too: ?NAME:PROMPT is 1 and ?AGE:PROMPT is 3, which leaves 2 and 4 for the
// entries. Adding or moving a control in FormWindow means changing these.
constexpr int NameEntry = 2, AgeEntry = 4, OkButton = 5, SelectAll = 6;

// The procedure under test. Tests start it through std::ref, so the variables bound to the entries
// and the trail are the very members they inspect afterwards; a copy would leave the test's object
// unchanged.
struct Form {
    FixedString<20> name{"Old"};
    std::int32_t age = 7;
    std::vector<std::string> trail;  // what the procedure saw, in order
    // Off by default, since the box holds the procedure inside the OK branch until it is answered.
    bool askOnOk = false;
    void operator()()
    {
        Frame frame;
        frame.run([&] {
            OpenWindow(FormWindow(), {{"?NAME", Var(name)}, {"?AGE", Var(age)}});
            ActivateWindow();
            Loop([&] {
                if (CurrentEvent() == EventAccepted && CurrentField() == OkButton) {
                    // Records the variables as they stand when the press is handled, so the trail
                    // shows whether the entries' text had arrived by then.
                    trail.push_back("ok " + name.str() + " " + std::to_string(age));
                    if (askOnOk) {
                        MessageBox("Saved.", "Form");
                        // Runs once MessageBox has returned, so this second item appears only
                        // after the test has answered the box.
                        trail.push_back("focused " + std::to_string(FocusedControl()));
                    }
                }
                // Control 0 names no single control; it asks for the revalidation of all entries,
                // which ends in EventCompleted if none refuses.
                if (CurrentEvent() == EventAccepted && CurrentField() == SelectAll) SelectControl(0);
                if (CurrentEvent() == EventCompleted) trail.push_back("completed " + name.str() + " " + std::to_string(age));
                return 0;
            });
        });
    }
};

TEST(Entries, ShowTheirVariablesThroughThePicture)
{
    robot::Robot robot;
    Form form;
    robot.start(std::ref(form));
    auto win = robot.window("FORM$WINDOW");
    EXPECT_EQ(win.text("?NAME"), "Old");
    EXPECT_EQ(win.text("?AGE"), "7");
}

TEST(Entries, TheTypedTextIsTakenInBeforeTheButtonIsHandled)
{
    robot::Robot robot;
    Form form;
    robot.start(std::ref(form));
    auto win = robot.window("FORM$WINDOW");
    win.type("?NAME", "Ann Lee");
    // The two entries reach their variables by different ways: typing here moves on from ?NAME,
    // while only the button press can bring in the 42.
    win.type("?AGE", "42");  // still focused, never left
    win.press("?OK");
    robot.waitFor([&] { return !form.trail.empty() && form.trail.back().starts_with("ok"); }, "the OK press");
    EXPECT_EQ(form.trail.back(), "ok Ann Lee 42");
}

TEST(Entries, RefusedTextKeepsTheFocusBeepsAndStopsTheButton)
{
    robot::Robot robot;
    Form form;
    robot.start(std::ref(form));
    auto win = robot.window("FORM$WINDOW");
    // Taken before any typing, so the wait below passes on a beep that this refusal caused.
    int beeps = robot.beeps();
    win.type("?AGE", "abc");
    win.press("?OK");
    robot.waitFor([&] { return robot.beeps() > beeps; }, "the beep");
    // The beep alone doesn't prove the button was stopped; settling gives a wrongly delivered OK
    // time to reach the trail before its absence is checked.
    robot.settle();
    EXPECT_EQ(win.focused(), AgeEntry);
    EXPECT_EQ(form.age, 7);
    EXPECT_TRUE(std::none_of(form.trail.begin(), form.trail.end(), [](auto& t) { return t.starts_with("ok"); }));
}

TEST(Entries, SelectAllRevalidatesEveryEntryThenPostsCompleted)
{
    robot::Robot robot;
    Form form;
    robot.start(std::ref(form));
    auto win = robot.window("FORM$WINDOW");
    win.type("?NAME", "Bo");
    win.press("?SELECTALL");
    robot.waitFor([&] { return !form.trail.empty(); }, "the completion");
    // The age was never touched, so it completes with its starting 7, while the name shows the
    // text typed just before the press.
    EXPECT_EQ(form.trail, std::vector<std::string>({"completed Bo 7"}));

    // A refused entry interrupts the revalidation: no completion, the focus goes to it.
    form.trail.clear();
    win.type("?AGE", "x1");
    win.focus("?NAME");  // leaving the entry already refuses it once
    // Counted after the focus has moved, so that the beep for leaving the entry isn't taken for
    // the one from the revalidation.
    int beeps = robot.beeps();
    win.press("?SELECTALL");
    robot.waitFor([&] { return robot.beeps() > beeps; }, "the beep of the revalidation");
    robot.settle();
    EXPECT_TRUE(form.trail.empty());
    EXPECT_EQ(win.focused(), AgeEntry);
}

TEST(Entries, TheFocusedControlIsKnownBehindAMessageBox)
{
    // RedisplayWindow gives the focus back with SelectControl(FocusedControl()): a 0 here would
    // turn into a select-all.
    robot::Robot robot;
    Form form;
    form.askOnOk = true;
    robot.start(std::ref(form));
    auto win = robot.window("FORM$WINDOW");
    // Gives the expected answer a definite value: with ?NAME focused before the press, the report
    // must read "focused 2".
    win.focus("?NAME");
    win.press("?OK");
    robot.messageBox().answer(ButtonOK);
    // Item 0 is the "ok" line pushed before the box, item 1 the focus read after it.
    robot.waitFor([&] { return form.trail.size() == 2; }, "the focus report");
    EXPECT_EQ(form.trail[1], "focused " + std::to_string(NameEntry));
}

TEST(Entries, APromptsHotLetterFocusesTheControlAfterIt)
{
    robot::Robot robot;
    Form form;
    robot.start(std::ref(form));
    auto win = robot.window("FORM$WINDOW");
    // Starting on the name entry means Alt+A has to move the focus; Alt+N then proves the way
    // back.
    win.focus("?NAME");
    win.key(KeyAlt | 'A');
    robot.waitFor([&] { return win.focused() == AgeEntry; }, "the focus on the age entry");
    win.key(KeyAlt | 'N');
    robot.waitFor([&] { return win.focused() == NameEntry; }, "the focus on the name entry");
}

// A text control gives back what it showed byte for byte: a note's CR LF line ends survive a
// revalidation untouched, and lines the user typed take the line ends the note had.
TEST(TextControl, KeepsTheLineEndsOfItsVariable)
{
    struct Case {
        const char* what;
        const char* held;
        const char* typed;   // nullptr: left as shown
        const char* result;
    };
    // In the retyped rows the typed text has bare LF ends: "a\nb\nc" over a CR LF note must come
    // back as "a\r\nb\r\nc", while over an LF note it stays as typed. The mixed row must keep each
    // line's own end.
    const Case cases[] = {
        {"CR LF, unchanged", "one\r\ntwo\r\n", nullptr, "one\r\ntwo\r\n"},
        {"CR LF, retyped", "one\r\ntwo", "a\nb\nc", "a\r\nb\r\nc"},
        {"LF, unchanged", "one\ntwo", nullptr, "one\ntwo"},
        {"LF, retyped", "one\ntwo", "x\ny", "x\ny"},
        {"mixed, unchanged", "one\r\ntwo\nthree", nullptr, "one\r\ntwo\nthree"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        robot::Robot robot;
        FixedString<40> note(t.held);
        std::string property;
        bool completed = false;
        robot.start([&] {
            auto text = Ctl(ControlKind::Text, "?NOTE", 4, 4, 120, 40);
            Frame frame;
            frame.run([&] {
                OpenWindow(Win("NOTE$WINDOW", {text, PushButton("?CHECK", "Check", 4, 50)}), {{"?NOTE", Var(note)}});
                ActivateWindow();
                Loop([&] {
                    // ?NOTE is control 1 and ?CHECK control 2, in the order of the list given to
                    // Win.
                    if (CurrentEvent() == EventAccepted && CurrentField() == 2) SelectControl(0);
                    if (CurrentEvent() == EventCompleted) {
                        // Read before the flag is set, because the test goes on to compare
                        // `property` as soon as it sees `completed`.
                        property = GetProperty(1, PropText);
                        completed = true;
                    }
                    return 0;
                });
            });
        });
        auto win = robot.window("NOTE$WINDOW");
        if (t.typed) win.type("?NOTE", t.typed);
        // Pressed for untouched notes as well, so that they too go through a revalidation before
        // being compared.
        win.press("?CHECK");
        robot.waitFor([&] { return completed; }, "the revalidation");
        EXPECT_EQ(note.str(), t.result);
        // The variable and the control's own text property are checked separately, as either could
        // lose a CR without the other.
        EXPECT_EQ(property, t.result);
    }
}

}  // namespace
