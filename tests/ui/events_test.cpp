// Events the runtime produces for a window: timer, resize, regaining the focus, the frame's
// close-down round, and the file dialog's answer.
#include "fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

using namespace zrt;
using namespace uitest;

namespace {

// TestFrame leaves the structure unnumbered; the status bar goes in first and the numbering
// follows. A caller that adds more, such as a menu, has to number it again.
StructureDef FrameDef()
{
    StructureDef s = TestFrame(400, 250);
    s.statusBar = {-1, 60};
    NumberStructure(s);
    return s;
}

// A document window that counts its events by kind and refuses close-down while `refuse` holds.
struct Child {
    // Reading a kind that never arrived creates it with 0, so tests can compare counts without
    // looking for the key first.
    std::map<int, int> counts;
    // Looked at on each event, so a test can change the answer while the window is open.
    bool refuse = false;
    // Copied into the definition when the procedure starts, so it must be set before robot.start;
    // left at 0, the window gets no timer events.
    int timer = 0;
    void operator()()
    {
        Frame frame;
        frame.run([&] {
            auto def = Win("CHILD$WINDOW", {PushButton("?OK", "OK", 4, 4)});
            def.resizable = true;
            def.timer = timer;
            OpenWindow(def);
            ActivateWindow();
            Loop([&] {
                // Counted before the answer is given, so a refused close-down shows in the counts
                // too.
                ++counts[CurrentEvent()];
                // A result of 1 for EventCloseDown is the refusal; other events, and close-down
                // without `refuse`, return 0.
                return CurrentEvent() == EventCloseDown && refuse ? 1 : 0;
            });
        });
    }
};

TEST(WindowEvents, TimerSizedAndGainFocusArriveForTheirWindow)
{
    robot::Robot robot;
    int frameCtx = robot.start([] {
        Frame f;
        f.run([] {
            OpenWindow(FrameDef());
            ActivateWindow();
            Loop([] { return 0; });
        });
    });
    auto main = robot.frame();
    Child a, b;
    a.timer = 2;  // hundredths of a second
    robot.start(std::ref(a));
    // Both children share one label, so the second argument tells them apart: 1 for the first
    // opened, 2 for the second.
    auto wa = robot.window("CHILD$WINDOW", 1);
    robot.start(std::ref(b));
    auto wb = robot.window("CHILD$WINDOW", 2);
    // Waiting for three shows that the timer repeats; b, open beside it with no timer, must still
    // have none.
    robot.waitFor([&] { return a.counts[EventTimer] >= 3; }, "three timer events");
    EXPECT_EQ(b.counts[EventTimer], 0);
    EXPECT_EQ(a.counts[EventOpenWindow], 1);

    wb.resize(150, 80);
    robot.waitFor([&] { return b.counts[EventSized] >= 1; }, "the resize event");
    EXPECT_EQ(wb.position().width, 150);

    main.png((std::filesystem::temp_directory_path() / "zelmoran-ui-frame.png").string());
    // The window may have gained the focus before, so only an increase over this count proves that
    // activating it raised the event.
    int before = a.counts[EventGainFocus];
    wa.activate();
    robot.waitFor([&] { return a.counts[EventGainFocus] > before; }, "the regained focus");
    (void)frameCtx;
}

TEST(WindowEvents, TheFrameAsksEveryProcedureAndAnyRefusalKeepsItOpen)
{
    robot::Robot robot;
    int frameCtx = robot.start([] {
        Frame f;
        f.run([] {
            OpenWindow(FrameDef());
            ActivateWindow();
            Loop([] { return 0; });
        });
    });
    auto main = robot.frame();
    Child keeper, quitter;
    keeper.refuse = true;
    int k = robot.start(std::ref(keeper));
    robot.window("CHILD$WINDOW", 1);
    // Started with `refuse` false, so one round of questions meets both answers.
    int q = robot.start(std::ref(quitter));
    robot.window("CHILD$WINDOW", 2);

    main.close();
    robot.waitFor([&] { return keeper.counts[EventCloseDown] == 1; }, "the close-down question");
    robot.waitEnded(q);  // the one that agreed has closed
    // The refusal must hold after everything pending has been handled, not just at the moment the
    // question was counted.
    robot.settle();
    EXPECT_TRUE(main.open());
    EXPECT_FALSE(robot.ended(k));

    // The second round finds only this procedure left; now that it agrees, it ends and the frame
    // can end as well.
    keeper.refuse = false;
    main.close();
    robot.waitEnded(k);
    robot.waitEnded(frameCtx);
}

TEST(StandardActions, CutAndPasteWorkOnTheFocusedEntry)
{
    robot::Robot robot;
    robot.start([] {
        Frame f;
        f.run([] {
            auto def = FrameDef();
            MenuItemDef edit;
            edit.text = "&Edit";
            edit.isMenu = true;
            // The first element spells out std::tuple so that the list has a type; the braced
            // second one converts to it.
            for (auto [text, name, action] : {std::tuple{"Cu&t", "?CUT", "cut"}, {"&Paste", "?PASTE", "paste"}}) {
                MenuItemDef item;
                item.text = text;
                item.name = name;
                item.action = action;
                edit.items.push_back(item);
            }
            def.menuBar = {edit};
            // FrameDef numbered the structure before it had a menu bar, so the new items need
            // another pass.
            NumberStructure(def);
            OpenWindow(def);
            ActivateWindow();
            // The handler does nothing with the menu choices, so the cut and paste can come only
            // from the items' standard actions.
            Loop([] { return 0; });
        });
    });
    auto main = robot.frame();
    FixedString<20> from{"Hello"}, to;
    robot.start([&] {
        Frame f;
        f.run([&] {
            OpenWindow(Win("EDIT$WINDOW", {Entry("?FROM", "s20", 4, 4), Entry("?TO", "s20", 4, 20)}),
                       {{"?FROM", Var(from)}, {"?TO", Var(to)}});
            ActivateWindow();
            Loop([] { return 0; });
        });
    });
    auto win = robot.window("EDIT$WINDOW");
    win.type("?FROM", "Hello");
    win.key("?FROM", KeyShift | 0x24);  // select to the start
    main.menu("&Edit/Cu&t");
    robot.waitFor([&] { return win.text("?FROM").empty(); }, "the cut");
    // The paste goes to whichever entry has the focus, so it has to move off ?FROM before the menu
    // is used.
    win.focus("?TO");
    main.menu("&Edit/&Paste");
    robot.waitFor([&] { return win.text("?TO") == "Hello"; }, "the paste");
}

TEST(FileDialog, GivesTheChosenFileOrNothing)
{
    auto folder = std::filesystem::temp_directory_path() / "zelmoran-ui-files";
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before a dialog opens.
    std::ofstream(folder / "PICTURE.BMP") << "x";
    struct Case { bool choose; bool expected; };
    for (Case c : {Case{true, true}, Case{false, false}}) {
        robot::Robot robot;
        FixedString<80> name{"none"};
        // Starts as the opposite of what is expected, so a dialog that never returned an answer
        // would fail the check.
        bool result = !c.expected;
        int ctx = robot.start([&] { result = FileDialog("Pick a Picture", Var(name), "Bitmaps|*.BMP|All files|*.*"); });
        auto dialog = robot.fileDialog();
        EXPECT_EQ(dialog.title(), "Pick a Picture");
        if (c.choose) dialog.choose((folder / "PICTURE.BMP").string());
        else dialog.cancel();
        // `result` and `name` are final only when the procedure has ended, so both are compared
        // after this.
        robot.waitEnded(ctx);
        EXPECT_EQ(result, c.expected);
        // Cancelling must leave the variable as it was, hence the recognisable "none" it started
        // with.
        EXPECT_EQ(name.str(), c.choose ? (folder / "PICTURE.BMP").string() : "none");
    }
}

}  // namespace

namespace {

TEST(WindowPlaces, DefaultPositionIsCentredAndAGivenOneIsKept)
{
    robot::Robot robot;
    robot.start([] {
        Frame f;
        f.run([] {
            OpenWindow(FrameDef());
            ActivateWindow();
            Loop([] { return 0; });
        });
    });
    auto main = robot.frame();
    auto dialogAt = [&](std::optional<int> x, std::optional<int> y, const char* label) {
        // Captures by value because the procedure goes on running after dialogAt has returned and
        // its parameters are gone.
        robot.start([=] {
            Frame f;
            f.run([=] {
                auto def = Win(label, {PushButton("?OK", "OK", 4, 4)}, StructureKind::Dialog, 120, 60);
                // Replaces the 10, 10 that Win fills in; an empty value is what asks for the
                // default position.
                def.at.x = x;
                def.at.y = y;
                OpenWindow(def);
                ActivateWindow();
                Loop([] { return 0; });
            });
        });
        return robot.window(label);
    };
    auto placed = dialogAt(43, 25, "PLACED$DIALOG");
    EXPECT_EQ(placed.position().x, 43);
    EXPECT_EQ(placed.position().y, 25);
    placed.close();
    // The first dialog is gone before the second opens, so it can't influence where that one is
    // placed.
    robot.waitClosed(placed);

    auto centred = dialogAt(std::nullopt, std::nullopt, "CENTRED$DIALOG");
    // For a frame 400 by 250 and a dialog 120 by 60, the middle is 200, 125, so the dialog should
    // start near 140, 95.
    Position f = main.position(), d = centred.position();
    EXPECT_EQ(d.width, 120);
    EXPECT_EQ(d.height, 60);
    // Centred over the frame, give or take the title bar and frame borders.
    EXPECT_NEAR(d.x + d.width / 2, f.width / 2, 6);
    EXPECT_NEAR(d.y + d.height / 2, f.height / 2, 12);
}

}  // namespace
