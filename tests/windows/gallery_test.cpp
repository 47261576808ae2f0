// Opens every window and dialog of the program from its definition, with sample values in every
// bound control. With ZELMORAN_GALLERY_DIR set, writes <label>.png of each into that folder, for
// looking at (scripts/gallery.sh).
#include "samples.h"

#include "runtime/report/report.h"
#include "runtime/robot/robot.h"
#include "runtime/ui/definition.h"
#include "runtime/ui/window.h"
#include "runtime/ui/ui.h"

#include <gtest/gtest.h>

#include <QScrollArea>

#include <cstdlib>
#include <fstream>

using namespace zrt;
using windowstest::Samples;

namespace {

// What the procedures put into a few controls right after opening, so the pictures show the
// windows as a user sees them.
void dress(const StructureDef& s)
{
    // Both progress windows use the same three control names, so one branch serves both and only
    // the wording differs. Control number 0 stands for the window itself, whose title is replaced
    // here; that is why the test below leaves out the title check for labels containing
    // $PROGRESSWINDOW. The thermometer's width of 42 goes with the 42% in the text beside it.
    if (s.label == "PEOREPORT$PROGRESSWINDOW" || s.label == "VIEWTEXTFILE$PROGRESSWINDOW") {
        bool report = s.label == "PEOREPORT$PROGRESSWINDOW";
        SetProperty(0, PropText, report ? "Generating Report" : "Reading File");
        SetProperty(s.numberOf("?PROGRESS:USERSTRING"), PropText, report ? "Printing Rolodex" : "Programmer comments in source code");
        SetProperty(s.numberOf("?PROGRESS:PCTTEXT"), PropText, report ? " 42.0% Completed" : " 42% Completed (21000) bytes");
        SetProperty(s.numberOf("?PROGRESS:THERMOMETER"), PropWidth, 42);
    }
    if (s.label == "PEOEDIT$FORMWINDOW") SetProperty(s.numberOf("?NOTESBUTTON"), PropIcon, "BOOK01B.ICO");
}

// A window procedure reduced to its skeleton: open, show, wait until closed.
void ShowStructure(const StructureDef* s)
{
    // The samples and bindings are locals of this function, so they last until the event loop has
    // ended and the window is gone.
    Samples samples;
    Bindings bindings = samples.bind(*s);
    OpenWindow(s->module, s->label, bindings);
    ActivateWindow();
    // SetProperty is given a control number but no window, so the window has to be open before it
    // is dressed.
    dress(*s);
    while (EventLoopHead()) EventLoopTail(0);
}

// A report structure rendered as one page: the header, every detail band once, the footer. With
// a folder, the page goes there as <label>.png.
void renderReport(const StructureDef& s, const char* folder)
{
    // bind() takes a StructureDef, but a report keeps its controls in bands. This scratch
    // structure gathers copies of the controls from header, footer and details, and is used for
    // nothing but binding; the report itself is built from s.
    StructureDef bands;
    for (const std::optional<BandDef>* b : {&s.header, &s.footer})
        if (*b) bands.controls.insert(bands.controls.end(), (*b)->controls.begin(), (*b)->controls.end());
    for (const BandDef& b : s.details) bands.controls.insert(bands.controls.end(), b.controls.begin(), b.controls.end());
    Samples samples;
    Report report(s, samples.bind(bands));
    OpenReport(report);
    // Bands are numbered from 1 in the order of s.details, so a report with two details prints
    // bands 1 and 2.
    for (int band = 1; band <= static_cast<int>(s.details.size()); ++band) PrintBand(report, band);
    EndReportPage(report);
    std::vector<std::string> pages = ReportPageFiles(report);
    // The assertion guards pages[0] below. On failure it leaves this function alone, and the
    // caller's loop goes on with the next structure.
    ASSERT_EQ(pages.size(), 1u) << s.label;
    PageSize size = PageFileSize(pages[0]);
    // Letter paper is 8.5 by 11 inches: 8.5 * 96 = 816 and 11 * 96 = 1056.
    EXPECT_EQ(std::pair(size.width, size.height), std::pair(816, 1056)) << s.label << " is not a Letter page at 96 per inch";
    if (folder) {
        EXPECT_TRUE(PageFileToPng(pages[0], std::string(folder) + "/" + s.label + ".png")) << s.label;
    }
    DisposeReport(report);
}

TEST(Gallery, EveryWindowAndDialogOpensFromItsDefinition)
{
    // Null when the variable is not set; the checks then still run, and just the files are left
    // out.
    const char* folder = std::getenv("ZELMORAN_GALLERY_DIR");
    robot::Robot robot;
    const StructureDef& frameDef = FindDefinition("zelmo003", "MAIN$APPFRAME");
    // The frame is started first and closed last, so the other windows open while it is running.
    // The lambda refers to frameDef, which lives until the end of the test.
    int frameContext = robot.start([&] { ShowStructure(&frameDef); });
    robot::WindowRef frame = robot.window("MAIN$APPFRAME");
    EXPECT_EQ(frame.title(), "Zelmoran Sample Application");

    std::vector<std::string> notRendered;
    for (const std::string& module : AllModules()) {
        DefinitionError error;
        auto structures = LoadModule(module, &error);
        ASSERT_TRUE(structures) << error.text();
        for (const StructureDef& loaded : *structures) {
            if (loaded.kind == StructureKind::Frame) continue;
            if (loaded.kind == StructureKind::Report) {
                renderReport(FindDefinition(module, loaded.label), folder);
                continue;
            }
            // The parsed copy supplies kind and label; the definition opened and compared is the
            // one FindDefinition returns for them.
            const StructureDef* s = &FindDefinition(module, loaded.label);
            int context = robot.start([s] { ShowStructure(s); });
            robot::WindowRef w = robot.window(s->label);
            robot.settle();
            Position at = w.position();
            // Width and height are optional and are compared only when the definition gives them.
            // One unit either way is allowed, so a width of 100 passes at 99 to 101.
            if (s->at.width) {
                EXPECT_NEAR(at.width, *s->at.width, 1) << s->label << " opens at the wrong width";
            }
            if (s->at.height) {
                EXPECT_NEAR(at.height, *s->at.height, 1) << s->label << " opens at the wrong height";
            }
            // The position is compared without tolerance, and only when both coordinates are
            // given.
            if (s->at.x && s->at.y) {
                EXPECT_EQ(std::pair(at.x, at.y), std::pair(*s->at.x, *s->at.y)) << s->label;
            }
            if (s->label.find("$PROGRESSWINDOW") == std::string::npos) {
                EXPECT_EQ(w.title(), s->title) << s->label;
            }
            for (const ControlDef* c : s->numbered()) {
                if (c->hidden) continue;
                EXPECT_TRUE(w.shown(c->number)) << s->label << " " << c->name << " is not shown";
                // Nothing the definition places inside the window is cut off by its edges.
                QWidget* widget = w.control(c->number)->widget();
                // A control directly on the canvas is measured against the scroll area's viewport,
                // the part of the canvas that can be seen. A control inside another widget is
                // measured against that parent.
                QWidget* area = widget->parentWidget() == w.window()->canvasWidget()
                                    ? w.window()->scrollArea()->viewport()
                                    : widget->parentWidget();
                // Both corners are mapped to the same top-level window, and their difference is
                // the control's place within the area. With the control at (30, 50) and the area
                // at (10, 40), it lies at (20, 10).
                QRect shownAt(widget->mapTo(area->window(), QPoint(0, 0)) - area->mapTo(area->window(), QPoint(0, 0)), widget->size());
                EXPECT_TRUE(area->rect().contains(shownAt)) << s->label << " " << c->name << " is cut off by the window's edge";
            }
            if (folder) {
                EXPECT_TRUE(w.png(std::string(folder) + "/" + s->label + ".png")) << s->label;
            }
            w.close();
            // The procedure must have ended before its end reason is read and the next structure
            // is opened.
            robot.waitEnded(context);
            EXPECT_EQ(robot.endReason(context), "") << s->label;
        }
    }
    if (folder) {
        EXPECT_TRUE(frame.png(std::string(folder) + "/MAIN$APPFRAME.png"));
        std::ofstream list(std::string(folder) + "/not-rendered.txt");
        for (const std::string& label : notRendered) list << label << "\n";
    }
    frame.close();
    robot.waitEnded(frameContext);
}

}  // namespace
