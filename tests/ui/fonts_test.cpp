// The typefaces definitions name come out in installed faces of the same metrics, so a window
// keeps the proportions its dialog units were laid out for.
#include "fixtures.h"

#include "runtime/ui/window.h"

#include <gtest/gtest.h>

#include <QFontInfo>

using namespace zrt;
using namespace uitest;

namespace {

TEST(Fonts, EachNamedFaceMapsToItsMetricTwin)
{
    robot::Robot robot;  // the application, with its start-up mapping
    const std::vector<std::pair<std::string, QStringList>> faces = {
        {"Arial", {"Liberation Sans"}},
        {"Helvetica", {"Liberation Sans"}},
        {"MS Sans Serif", {"Liberation Sans"}},
        {"Times New Roman", {"Liberation Serif"}},
        {"MS Serif", {"Liberation Serif"}},
        {"Courier New", {"Liberation Mono", "DejaVu Sans Mono"}},
        {"FixedSys", {"Liberation Mono", "DejaVu Sans Mono"}},
    };
    for (const auto& [face, wanted] : faces) {
        FontDef f;
        f.face = face;
        f.size = 8;
        QString got = QFontInfo(MakeFont(f, QFont())).family();
        EXPECT_TRUE(wanted.contains(got)) << face << " comes out as " << got.toStdString();
    }
}

TEST(Fonts, DialogUnitsOfAWindowFollowTheMappedFace)
{
    robot::Robot robot;
    std::vector<std::pair<double, double>> units;
    for (const char* face : {"Arial", "MS Sans Serif"}) {
        int ctx = robot.start([face] {
            Frame f;
            f.run([face] {
                auto def = Win("FACE$WINDOW", {PushButton("?OK", "OK", 4, 4)});
                def.font.face = face;
                OpenWindow(def);
                ActivateWindow();
                Loop([] { return 0; });
            });
        });
        auto w = robot.window("FACE$WINDOW");
        units.emplace_back(w.window()->unitX(), w.window()->unitY());
        w.close();
        robot.waitEnded(ctx);
    }
    // Both are the same face now; left to fontconfig, "MS Sans Serif" came out a sixth wider.
    EXPECT_DOUBLE_EQ(units[0].first, units[1].first);
    EXPECT_DOUBLE_EQ(units[0].second, units[1].second);
}

}  // namespace
