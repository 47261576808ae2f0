// The frame's status bar on a narrow frame: its sections clip, they never overlap or leave the bar.
#include "fixtures.h"

#include "runtime/ui/widgets.h"
#include "runtime/ui/window.h"

#include <gtest/gtest.h>

using namespace zrt;
using namespace uitest;

namespace {

TEST(StatusBar, SectionsClipAndNeverOverlapHoweverNarrowTheFrame)
{
    robot::Robot robot;
    int ctx = robot.start([] {
        StructureDef s = TestFrame(400, 250);
        s.statusBar = {-1, 80, 120, 45};  // the program's frame: message, spare, date, time
        NumberStructure(s);
        Frame f;
        f.run([&] {
            OpenWindow(s);
            ActivateWindow();
            SetProperty(0, PropStatusText, "Browse the people", 1);
            SetProperty(0, PropStatusText, "Wednesday, December 23, 2026", 3);
            SetProperty(0, PropStatusText, "10:45PM", 4);
            Loop([] { return 0; });
        });
    });
    auto frame = robot.frame();
    robot.settle();
    Window* win = frame.window();
    ASSERT_EQ(win->statusSections().size(), 4u);
    for (int width : {900, 600, 330, 200}) {
        SCOPED_TRACE(width);
        win->topWidget()->resize(width, 300);
        robot.settle();
        QWidget* strip = win->statusSections()[0]->parentWidget();
        ASSERT_LE(strip->width(), width);
        for (size_t i = 0; i < 4; ++i) {
            QRect r = win->statusSections()[i]->geometry();
            EXPECT_GE(r.left(), 0) << "section " << i + 1;
            EXPECT_LE(r.right(), strip->width() - 1) << "section " << i + 1 << " leaves the bar";
            if (i + 1 < 4) {
                EXPECT_LT(r.right(), win->statusSections()[i + 1]->geometry().left())
                    << "section " << i + 1 << " runs into the next";
            }
        }
        // The message keeps a few words' width.
        EXPECT_GE(win->statusSections()[0]->width(), std::min(strip->width() / 5, 30));
        if (width >= 600) {
            // Room enough: the sections of fixed width keep their widths.
            EXPECT_EQ(win->statusSections()[2]->width(), win->px(120));
            EXPECT_EQ(win->statusSections()[3]->width(), win->px(45));
        } else {
            // Cut short, never drawn over a neighbour.
            QString date = win->statusSections()[2]->shownText();
            EXPECT_TRUE(date == "Wednesday, December 23, 2026" || date.endsWith(QChar(0x2026)) || date.isEmpty()) << date.toStdString();
        }
    }
    frame.close();
    robot.waitEnded(ctx);
}

}  // namespace
