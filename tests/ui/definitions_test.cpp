// Windows made from stored definitions: the loader's numbers reach the right widgets, every kind of
// control is built (and can be looked at), the frame's menus and status bar work.
#include "fixtures.h"

#include "runtime/core/queue.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zrt;
using namespace uitest;

namespace {

struct Place {
    FixedString<10> location, area;
};

// The gallery window with everything bound; `body` runs once it is open.
struct Gallery {
    FixedString<20> name{"Lee, Ann"};
    std::int32_t count = 1234, zoom = 100;
    std::uint8_t isPrivate = 1;
    FixedString<10> kind{"Work"};
    char notes[200];
    Queue<Place> places{[](Place& p) { return Fields{Var(p.location), Var(p.area)}; }};
    std::function<void()> body;
    std::vector<int> accepted;
    void operator()()
    {
        std::memset(notes, ' ', sizeof notes);
        std::memcpy(notes, "Met at the fair.", 16);
        for (auto [l, a] : {std::pair{"Home", "555"}, {"Office", "556"}}) {
            places.buffer.location = l;
            places.buffer.area = a;
            QueueAdd(places);
        }
        Frame frame;
        frame.run([&] {
            OpenWindow("uitest", "GALLERY$WINDOW",
                       {{"?NAME", Var(name)}, {"?COUNT", Var(count)}, {"?ZOOM", Var(zoom)}, {"?PRIVATE", Var(isPrivate)},
                        {"?KIND", Var(kind)}, {"?NOTES", TextArea(notes, sizeof notes)}, {"?LIST", Var(places)}});
            ActivateWindow();
            if (body) body();
            Loop([&] {
                if (CurrentEvent() == EventAccepted) accepted.push_back(CurrentField());
                return 0;
            });
        });
    }
};

class Definitions : public ::testing::Test {
protected:
    void SetUp() override { SetDefinitionFolder(ZELMO_SOURCE_DIR "/tests/ui/definitions"); }
};

TEST_F(Definitions, TheLoadersNumbersReachTheRightWidgets)
{
    // Tool bar first, a group's contents after it, unnamed boxes and radios skipped.
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "?TOOLONE"}, {2, "?TOOLTWO"}, {3, "?TITLE"}, {4, "?NAME:PROMPT"}, {5, "?NAME"}, {6, "?COUNT"},
        {7, "?ZOOM"}, {8, "?DETAILS"}, {9, "?PRIVATE"}, {10, "?KIND"}, {11, "?KIND:WORK"}, {12, "?NOTES"},
        {13, "?LIST"}, {14, "?PICTURE"}, {15, "?OK"}, {16, "?CLOSE"},
    };
    robot::Robot robot;
    Gallery g;
    g.body = [] {
        SetProperty(3, PropText, "Changed");
        HideControls(2);
        DisableControl(15);
        SetProperty(6, PropXPos, 140);
    };
    robot.start(std::ref(g));
    auto win = robot.window("GALLERY$WINDOW");
    for (auto& [number, name] : expected) EXPECT_EQ(win.number(name), number) << name;
    robot.settle();
    EXPECT_EQ(win.text("?TITLE"), "Changed");
    EXPECT_FALSE(win.shown("?TOOLTWO"));
    EXPECT_TRUE(win.shown("?TOOLONE"));
    EXPECT_FALSE(win.enabled("?OK"));
    EXPECT_EQ(win.position("?COUNT").x, 140);
    // Hot keys of buttons arrive as their button's accept.
    win.key("?NAME", KeyEscape);
    robot.waitFor([&] { return !g.accepted.empty(); }, "the Escape hot key");
    EXPECT_EQ(g.accepted.back(), 16);
}

TEST_F(Definitions, EveryKindOfControlShowsItsVariable)
{
    robot::Robot robot;
    Gallery g;
    robot.start(std::ref(g));
    auto win = robot.window("GALLERY$WINDOW");
    robot.settle();
    EXPECT_EQ(win.text("?NAME"), "Lee, Ann");
    EXPECT_EQ(win.text("?COUNT"), "1234");
    EXPECT_EQ(win.text("?ZOOM"), "100");
    EXPECT_TRUE(win.checked("?PRIVATE"));
    EXPECT_TRUE(win.checked("?KIND:WORK"));
    EXPECT_EQ(win.text("?NOTES"), "Met at the fair.");
    EXPECT_EQ(win.rows("?LIST"), (std::vector<std::vector<std::string>>{{"Home", "555"}, {"Office", "556"}}));
    EXPECT_EQ(win.text("?NAME:PROMPT"), "Name:");
    // The user's choices go back into the variables.
    win.click("?PRIVATE");
    robot.waitFor([&] { return g.isPrivate == 0; }, "the check box to clear its flag");
    win.spin("?ZOOM", 1);
    robot.waitFor([&] { return g.zoom == 105; }, "the spin box to step by 5");
    // Enter in an entry presses the default button; Ctrl+Enter is ?OK's hot key as well.
    g.accepted.clear();
    win.key("?NAME", KeyEnter);
    win.key("?NAME", KeyCtrl | KeyEnter);
    robot.waitFor([&] { return std::count(g.accepted.begin(), g.accepted.end(), 15) == 2; }, "two presses of OK");
}

TEST_F(Definitions, AScreenshotOfEveryKindOfControl)
{
    robot::Robot robot;
    Gallery g;
    g.body = [] {
        SetProperty(14, PropText, ZELMO_SOURCE_DIR "/windows/icons/CLOCK.ICO");
        SetProperty(1, PropIcon, ZELMO_SOURCE_DIR "/windows/icons/PEOPLE.ICO");
        SetProperty(2, PropIcon, ZELMO_SOURCE_DIR "/windows/icons/EXIT.ICO");
        SelectControl(13, 2);
        SetProperty(13, PropVScrollPos, 50);
    };
    robot.start(std::ref(g));
    auto win = robot.window("GALLERY$WINDOW");
    robot.settle();
    std::string file = (std::filesystem::temp_directory_path() / "zelmoran-ui-gallery.png").string();
    ASSERT_TRUE(win.png(file));
    EXPECT_EQ(win.thumb("?LIST"), 50);
    win.png("?LIST", (std::filesystem::temp_directory_path() / "zelmoran-ui-list.png").string(), 3);
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

TEST_F(Definitions, TheFramesMenusPostTheirNumbersAndShowTheirMessages)
{
    robot::Robot robot;
    std::vector<int> fields;
    int ctx = robot.start([&] {
        Frame frame;
        frame.run([&] {
            OpenWindow("uitest", "MAIN$FRAME");
            ActivateWindow();
            SetProperty(0, PropStatusText, "Tuesday", 2);
            Loop([&] {
                if (CurrentEvent() == EventAccepted) fields.push_back(CurrentField());
                return 0;
            });
        });
    });
    auto main = robot.frame();
    robot.settle();
    EXPECT_EQ(main.status(2), "Tuesday");
    main.menu("&File/&Start");
    robot.waitFor([&] { return !fields.empty(); }, "the menu choice");
    EXPECT_EQ(fields, std::vector<int>({-2}));
    EXPECT_EQ(main.status(1), "Start a window");  // the highlighted item's message
    // The unnamed "&Window" menu and the unnamed separator take no number; the named one does.
    main.menu("&Window/&Cascade");
    robot.waitFor([&] { return fields.size() == 2; }, "the second menu choice");
    main.menu(-3);  // Exit: the standard action closes the frame
    robot.waitEnded(ctx);
    EXPECT_EQ(fields, std::vector<int>({-2, -6, -3}));
}

}  // namespace
