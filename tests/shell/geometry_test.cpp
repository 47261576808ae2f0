// Window geometry kept in ZELMORAN.INI: what a window gets back when it reopens.
#include "runtime/core/ini.h"
#include "runtime/robot/robot.h"
#include "runtime/ui/ui.h"
#include "shell/procedures.h"
#include "tests/shell/support.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace zrt {
// This has to sit in zrt beside Position, because gtest's EXPECT_EQ finds it by argument-dependent
// lookup; in the unnamed namespace below it would not be found. The comparison is exact, with no
// tolerance for rounding.
inline bool operator==(const Position& a, const Position& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
// gtest picks this up the same way, so a failed comparison prints {24, 30, 100, 50} as "24,30
// 100x50" instead of raw bytes.
inline void PrintTo(const Position& p, std::ostream* os) { *os << p.x << "," << p.y << " " << p.width << "x" << p.height; }
}  // namespace zrt

namespace {

using namespace zrt;

constexpr char kIni[] = "ZELMORAN.INI";
constexpr char kSection[] = "GeoProbe";
// The place a window has when nothing was restored. It differs in each number from the places the
// tests store, so a restored place cannot be mistaken for it.
const Position kDefined{8, 8, 160, 90};

// A document window inside the frame, or (mdi false) a top-level window of its own.
StructureDef ProbeWindow(bool mdi, bool resizable, bool maximized = false)
{
    StructureDef d;
    d.module = "geoprobe";
    d.label = "GEOPROBE$WINDOW";
    d.kind = StructureKind::Window;
    d.title = "Geometry probe";
    d.font.face = "Arial";
    d.font.size = 8;
    d.at = {kDefined.x, kDefined.y, kDefined.width, kDefined.height};
    d.resizable = resizable;
    d.maximized = maximized;
    d.mdi = mdi;
    NumberStructure(d);
    return d;
}

// Runs `body` as a procedure whose window (a document window in the frame) is open and active;
// `desktopPlaces` false stands in for a desktop that places top-level windows itself.
void WithWindow(const StructureDef& window, const std::function<void()>& body, bool desktopPlaces = true)
{
    robot::Robot robot;
    // Set before the procedure starts, so it already holds when the windows open.
    robot.platformPlacesWindows(desktopPlaces);
    // The lambda captures by reference, so `window` and `body` must outlive the procedure;
    // waitEnded below sees to that.
    int ctx = robot.start([&] {
        // The frame goes first because a document window needs one to live in. The probe is opened
        // last, so number 0 in `body` means the probe and not the frame.
        OpenWindow("zelmo003", "MAIN$APPFRAME");
        ActivateWindow();
        OpenWindow(window);
        ActivateWindow();
        // No event loop runs around the body. A test that wants the desktop to catch up has to
        // call EventLoopHead itself.
        body();
    });
    robot.waitEnded(ctx);
}

void Store(const std::map<std::string, std::string>& entries)
{
    // Nothing is cleared first, so entries from an earlier call stay; the tables below therefore
    // take a new ConfigFolder for each case. An empty value stands for a missing entry.
    for (const auto& [key, value] : entries)
        PutIniValue(kIni, kSection, key, value);
}


// The parameter becomes ProbeWindow's `mdi`, so each TEST_P runs for a document window and for a
// top-level one with the same expectations. That works because WithWindow lets the desktop place
// windows unless told otherwise.
class Geometry : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { shelltest::App(); }
    StructureDef window(bool resizable, bool maximized = false) const { return ProbeWindow(GetParam(), resizable, maximized); }
    // Built with the fixture, so it is in place before SetUp calls App.
    shelltest::ConfigFolder config_;
};

TEST_P(Geometry, WindowClosedMaximisedComesBackMaximisedOverItsNormalPlace)
{
    const Position normal{20, 16, 120, 70};
    WithWindow(window(true), [&] {
        // The normal place is set before maximising, so the save has a place to find that is
        // neither the defined nor the maximised one.
        SetPosition(0, normal);
        SetProperty(0, PropMaximize, 1);
        SaveWindowGeometry(kIni, kSection);
        EXPECT_EQ(GetPropertyInt(0, PropMaximize), 0) << "saving puts the window to normal";
    });
    EXPECT_EQ(GetIniValue(kIni, kSection, "Maximize"), "Yes");
    EXPECT_EQ(GetIniValue(kIni, kSection, "XPosit"), "20");
    EXPECT_EQ(GetIniValue(kIni, kSection, "YPosit"), "16");
    EXPECT_EQ(GetIniValue(kIni, kSection, "Width"), "120");
    EXPECT_EQ(GetIniValue(kIni, kSection, "Height"), "70");

    // A second window starts again at kDefined, so 20,16 120x70 can reach it only through the
    // stored entries.
    WithWindow(window(true), [&] {
        RestoreWindowGeometry(kIni, kSection);
        EXPECT_EQ(GetPropertyInt(0, PropMaximize), 1);
        // Put back to normal first, because a maximised window reports its maximised size and the
        // comparison is about the place underneath.
        SetProperty(0, PropMaximize, 0);
        EXPECT_EQ(GetPosition(0), normal);
    });
}

// The order every procedure follows on a close request: the runtime closes the window, then
// FinishProcedure saves its geometry.
TEST_P(Geometry, WindowMaximisedByTheUserAndClosedSavesItsNormalPlace)
{
    const Position normal{20, 16, 120, 70};
    WithWindow(window(true), [&] {
        SetPosition(0, normal);
        SetProperty(0, PropMaximize, 1);
        // A user maximises well before closing: let the desktop finish maximising first.
        SetProperty(0, PropTimer, 1);
        // The timer keeps events coming, so EventLoopHead returns even when nothing else happens.
        // The loop ends once the width is no longer 120, and the 500 passes keep a desktop that
        // does not maximise from hanging the test.
        for (int ticks = 0; GetPosition(0).width == normal.width && ticks < 500; ++ticks)
            EventLoopHead();
        // A failed ASSERT leaves only this lambda; the checks after WithWindow still run and fail
        // as well.
        ASSERT_NE(GetPosition(0).width, normal.width) << "the window never took its maximised size";
        CloseWindow();
        // Saved after the close on purpose: the closed window must still yield "Yes" and 20,16
        // 120x70, not the maximised size just seen.
        SaveWindowGeometry(kIni, kSection);
    });
    EXPECT_EQ(GetIniValue(kIni, kSection, "Maximize"), "Yes");
    EXPECT_EQ(GetIniValue(kIni, kSection, "XPosit"), "20");
    EXPECT_EQ(GetIniValue(kIni, kSection, "YPosit"), "16");
    EXPECT_EQ(GetIniValue(kIni, kSection, "Width"), "120");
    EXPECT_EQ(GetIniValue(kIni, kSection, "Height"), "70");
}

TEST_P(Geometry, RestoreFollowsTheStoredEntries)
{
    struct Case {
        const char* what;
        std::map<std::string, std::string> stored;
        bool resizable;
        Position expected;
        int maximized;
    };
    const std::map<std::string, std::string> at{{"XPosit", "24"}, {"YPosit", "30"}, {"Width", "100"}, {"Height", "50"}};
    // Lays changes over the four base entries, which hold no Maximize: Width "0" with Maximize
    // "Yes" gives 24, 30, 0, 50 and Yes.
    auto with = [&](std::map<std::string, std::string> changes) {
        auto entries = at;
        for (auto& [k, v] : changes)
            entries[k] = v;
        return entries;
    };
    // The rows separate two gates. XPosit 0 stops the whole restore, Maximize included, while a
    // zero width or a missing YPosit stops only the move. A fixed-size window takes the position
    // and keeps its defined 160x90.
    const Case cases[] = {
        {"nothing stored", {}, true, kDefined, 0},
        {"all stored", with({{"Maximize", "No"}}), true, {24, 30, 100, 50}, 0},
        {"XPosit 0 restores nothing, not even Maximize", with({{"XPosit", "0"}, {"Maximize", "Yes"}}), true, kDefined, 0},
        {"lower-case yes is not Yes", with({{"Maximize", "yes"}}), true, {24, 30, 100, 50}, 0},
        {"Y is not Yes", with({{"Maximize", "Y"}}), true, {24, 30, 100, 50}, 0},
        {"Yes maximises", with({{"Maximize", "Yes"}}), true, {24, 30, 100, 50}, 1},
        {"fixed size: position only", with({{"Maximize", "No"}}), false, {24, 30, kDefined.width, kDefined.height}, 0},
        {"width 0: not moved, Maximize still read", with({{"Width", "0"}, {"Maximize", "Yes"}}), true, kDefined, 1},
        {"YPosit missing: not moved", with({{"YPosit", ""}}), true, kDefined, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shelltest::ConfigFolder fresh;
        Store(c.stored);
        WithWindow(window(c.resizable), [&] {
            RestoreWindowGeometry(kIni, kSection);
            EXPECT_EQ(GetPropertyInt(0, PropMaximize), c.maximized);
            SetProperty(0, PropMaximize, 0);
            EXPECT_EQ(GetPosition(0), c.expected);
        });
    }
}

TEST_P(Geometry, WindowMaximisedByItsDefinitionKeepsItsPlaceAndTurnsNormal)
{
    // The stored place is usable, yet the window is expected at 8,8 160x90: with a window that
    // opens maximised, only the Maximize entry takes effect.
    Store({{"XPosit", "24"}, {"YPosit", "30"}, {"Width", "100"}, {"Height", "50"}, {"Maximize", "No"}});
    WithWindow(window(true, true), [&] {
        ASSERT_EQ(GetPropertyInt(0, PropMaximize), 1);
        RestoreWindowGeometry(kIni, kSection);
        EXPECT_EQ(GetPropertyInt(0, PropMaximize), 0);
        EXPECT_EQ(GetPosition(0), kDefined);
    });
}

// On a desktop that keeps the placing of top-level windows to itself (Wayland).
class UnplaceableGeometry : public ::testing::Test {
protected:
    void SetUp() override { shelltest::App(); }
    shelltest::ConfigFolder config_;
};

TEST_F(UnplaceableGeometry, TopLevelWindowGetsBackOnlyItsSizeAndMaximisedState)
{
    struct Case {
        const char* what;
        std::map<std::string, std::string> stored;
        bool resizable;
        Position expected;
        int maximized;
    };
    // The stored 100x50 at the defined position, since the stored 24,30 cannot be applied here.
    const Position sized{kDefined.x, kDefined.y, 100, 50};
    // XPosit 0 is no gate here, unlike for a window that can be placed: the size and Maximize are
    // still restored. The size needs a resizable window and a height other than zero.
    const Case cases[] = {
        {"all stored: the size, not the place", {{"XPosit", "24"}, {"YPosit", "30"}, {"Width", "100"}, {"Height", "50"}, {"Maximize", "No"}}, true, sized, 0},
        {"XPosit 0 does not stop the size or Maximize", {{"XPosit", "0"}, {"YPosit", "0"}, {"Width", "100"}, {"Height", "50"}, {"Maximize", "Yes"}}, true, sized, 1},
        {"fixed size: nothing but Maximize", {{"XPosit", "24"}, {"YPosit", "30"}, {"Width", "100"}, {"Height", "50"}, {"Maximize", "Yes"}}, false, kDefined, 1},
        {"height 0: not sized", {{"XPosit", "24"}, {"YPosit", "30"}, {"Width", "100"}, {"Height", "0"}}, true, kDefined, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shelltest::ConfigFolder fresh;
        Store(c.stored);
        WithWindow(ProbeWindow(false, c.resizable), [&] {
            EXPECT_FALSE(WindowCanBePlaced());
            RestoreWindowGeometry(kIni, kSection);
            EXPECT_EQ(GetPropertyInt(0, PropMaximize), c.maximized);
            SetProperty(0, PropMaximize, 0);
            EXPECT_EQ(GetPosition(0), c.expected);
        }, false);
    }
}

TEST_F(UnplaceableGeometry, DocumentWindowIsStillPlacedAndSavingWritesEveryEntry)
{
    Store({{"XPosit", "24"}, {"YPosit", "30"}, {"Width", "100"}, {"Height", "50"}, {"Maximize", "No"}});
    WithWindow(ProbeWindow(true, true), [&] {
        EXPECT_TRUE(WindowCanBePlaced());
        RestoreWindowGeometry(kIni, kSection);
        EXPECT_EQ(GetPosition(0), (Position{24, 30, 100, 50}));
    }, false);

    // A new folder, so the checks at the end cannot be met by the entries stored for the first
    // half.
    shelltest::ConfigFolder fresh;
    WithWindow(ProbeWindow(false, true), [&] {
        SetProperty(0, PropMaximize, 1);
        SaveWindowGeometry(kIni, kSection);
    }, false);
    EXPECT_EQ(GetIniValue(kIni, kSection, "Maximize"), "Yes");
    // Only the presence of the position and size is checked, not their numbers.
    for (const char* key : {"XPosit", "YPosit", "Width", "Height"})
        EXPECT_NE(GetIniValue(kIni, kSection, key), "") << key;
}

// The frame restored maximised and closed straight away, before the desktop has put it back to
// normal: what is saved is the normal place it was given, not its maximised or defined one.
TEST(FrameGeometry, RestoredMaximisedAndClosedAtOnceKeepsItsNormalPlace)
{
    shelltest::App();
    shelltest::ConfigFolder config;
    const std::map<std::string, std::string> stored{
        {"Maximize", "Yes"}, {"XPosit", "124"}, {"YPosit", "100"}, {"Width", "499"}, {"Height", "326"}};
    // Written out here because Store is tied to the GeoProbe section.
    for (const auto& [key, value] : stored)
        PutIniValue(kIni, "Main", key, value);
    robot::Robot robot;
    robot.platformPlacesWindows(true);
    int ctx = robot.start([] {
        OpenWindow("zelmo003", "MAIN$APPFRAME");
        ActivateWindow();
        // No EventLoopHead comes between restoring and saving, so the procedure gives the desktop
        // no turn to finish maximising.
        RestoreWindowGeometry(kIni, "Main");
        EXPECT_EQ(GetPropertyInt(0, PropMaximize), 1);
        CloseWindow();
        SaveWindowGeometry(kIni, "Main");
    });
    robot.waitEnded(ctx);
    // Restoring and saving must be a round trip: the same five values come back, 499x326 included.
    for (const auto& [key, value] : stored)
        EXPECT_EQ(GetIniValue(kIni, "Main", key), value) << key;
}

// The generator names each run by its window kind, so a failure reads
// "WindowClosed.../TopLevelWindow" and not "/1".
INSTANTIATE_TEST_SUITE_P(Windows, Geometry, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "DocumentWindow" : "TopLevelWindow"; });

}  // namespace
