// The text viewer driven as a user drives it: loading in slices behind the progress window, Cancel,
// the failure messages, the search with its wrap-around question, and two viewers at once.
#include "tests/tools/support.h"

#include "tools/view_text_file.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFile>

#include <set>
#include <sstream>

namespace {

using namespace zrt;
using toolstest::ToolsTest;

// Each viewer is started through globals, loads its file in slices and is then driven through its
// controls. The helpers wait for windows and rows, since both arrive only as the event loop runs.
class Viewer : public ToolsTest {
protected:
    // The viewer takes its file and title from these globals, not from arguments, so both are set
    // before the start. A later start overwrites them while earlier viewers are still open.
    int startViewer(const std::string& file, const std::string& title = "Viewer")
    {
        GLO.VIEWFILE = file;
        GLO.VIEWTITLE = title;
        return robot().start(ViewTextFile);
    }
    // Starts a viewer on a small file and waits until its lines are in.
    robot::WindowRef open(const std::string& file, const std::vector<std::string>& lines,
                          const std::string& title = "Viewer")
    {
        // Each line gets its own newline, so the number of rows to wait for equals lines.size().
        std::string text;
        for (const auto& l : lines)
            text += l + "\n";
        writeFile(file, text);
        startViewer(file, title);
        // One more than the viewers already counted: with one open this asks for number 2, the new
        // one, instead of finding the old one again.
        auto win = robot().window("VIEWTEXTFILE$VIEWWINDOW", robot().windowCount("VIEWTEXTFILE$VIEWWINDOW") + 1);
        // The window exists before its rows are complete, so finding it is not enough to start
        // testing.
        robot().waitFor(
            [&] { return static_cast<int>(win.rows("?ASCIIBOX").size()) == static_cast<int>(lines.size()); },
            "the lines of " + file);
        return win;
    }
    // The search window: text, whole word, match case, direction; Find.
    void find(const robot::WindowRef& win, const std::string& text, bool wholeWord, bool matchCase,
              const std::string& direction)
    {
        // Returns when the search window has closed. The highlight may move, or a wrap-around
        // question appear, only after that, so callers wait for the outcome themselves.
        win.press("?ASCIISEARCH");
        auto dlg = robot().window("VIEWTEXTFILE$ASC1:SEARCHWINDOW");
        EXPECT_EQ(dlg.focused(), dlg.number("?ASC1:SEARCHSTRING"));
        dlg.type("?ASC1:SEARCHSTRING", text);
        // A click toggles the box, and the search window opens with the settings of the search
        // before, so it is clicked only when its state differs from the one wanted.
        if (dlg.checked("?ASC1:WHOLEWORD") != wholeWord)
            dlg.click("?ASC1:WHOLEWORD");
        if (dlg.checked("?ASC1:MATCHCASE") != matchCase)
            dlg.click("?ASC1:MATCHCASE");
        // The radio button is picked by its caption, "Down" or "Up", so the order of the buttons
        // does not matter.
        for (QAbstractButton* radio : dlg.control("?ASC1:DIRECTION")->radioGroup()->buttons())
            if (radio->text().toStdString() == direction)
                radio->click();
        dlg.press("?ASC1:SEARCH");
        robot().waitClosed(dlg);
    }
};

TEST_F(Viewer, FiftyThousandBytesLoadInThreeSlicesShowingTheBytesRead)
{
    // 819 lines of 61 bytes and one of 41: 50,000 bytes. A slice stops at the first line that
    // brings it to 20000 or more, so the slices read 20008, 20008 and 9984 bytes.
    std::string text;
    for (int i = 0; i < 819; ++i) {
        std::string line = "line " + std::to_string(i + 1);
        text += line + std::string(60 - line.size(), '.') + "\n";
    }
    text += std::string(40, 'z') + "\n";
    ASSERT_EQ(text.size(), 50000u);
    writeFile("FIFTY.TXT", text);
    int ctx = startViewer("FIFTY.TXT", "Fifty thousand bytes");
    auto progress = robot().window("VIEWTEXTFILE$PROGRESSWINDOW");
    EXPECT_EQ(progress.title(), "Reading File");
    EXPECT_EQ(progress.text("?PROGRESS:USERSTRING"), "Fifty thousand bytes");

    // Cancel stops the slices while its question is open; answering Cancel goes on. Pressing it
    // again at once lets at most one slice in between, so every slice's text is seen.
    std::vector<std::string> seen;
    std::vector<int> widths;
    // Each round presses Cancel, reads the progress while the question holds the loading up, and
    // answers so that it goes on. The rounds end when the window closes.
    while (progress.open()) {
        // The window can close between the check of the loop and this press. The robot then
        // throws, which here means the loading is done and not that the test failed.
        try {
            progress.press("?PROGRESS:CANCEL");
        } catch (const robot::Failure&) {
            break;  // closed meanwhile
        }
        // A press that arrives as the loading finishes may bring no question, so the end of the
        // window counts as an outcome too.
        robot().waitFor([&] { return robot().messageBoxOpen() || !progress.open(); }, "the question or the end");
        if (!robot().messageBoxOpen())
            break;
        auto box = robot().messageBox();
        EXPECT_EQ(box.text(), "Are you certain you want to stop loading FIFTY.TXT?");
        // Cancel in this question means not to stop, so the default button keeps the loading
        // going.
        EXPECT_EQ(box.defaultButton(), ButtonCancel);
        // Centred, so whether the N3 picture's leading blank shows does not matter.
        std::string shown = progress.text("?PROGRESS:PCTTEXT");
        shown.erase(0, shown.find_first_not_of(' '));
        // Two presses in a row may find the same text when no slice ran in between; only a change
        // is recorded.
        if (seen.empty() || seen.back() != shown) {
            seen.push_back(shown);
            widths.push_back(progress.position("?PROGRESS:THERMOMETER").width);
        }
        box.answer(ButtonCancel);
    }
    // Percentages drop their fraction: 20008 of 50000 is 40.016 and shows as 40, 40016 is 80.032
    // and shows as 80. Before the first slice no byte count is shown.
    std::vector<std::string> expected{"0% Completed", "40% Completed (20008) bytes", "80% Completed (40016) bytes",
                                      "100% Completed (50000) bytes"};
    if (!seen.empty() && seen.front() != expected.front())
        expected.erase(expected.begin());  // the first slice came before the first question
    EXPECT_EQ(seen, expected);
    auto win = robot().window("VIEWTEXTFILE$VIEWWINDOW");
    robot().waitFor([&] { return !robot().hasWindow("VIEWTEXTFILE$PROGRESSWINDOW"); }, "the progress window to go");
    // 819 long lines and the short one; the interruptions have neither lost nor doubled a line.
    EXPECT_EQ(win.rows("?ASCIIBOX").size(), 820u);
    EXPECT_EQ(win.title(), "Fifty thousand bytes");
    win.press("?CLOSE");
    robot().waitEnded(ctx);
}

TEST_F(Viewer, CancelConfirmedKeepsTheLinesReadSoFar)
{
    std::string text;
    // The text comes to 548890 bytes, more than 25 slices of about 20000, so plenty is still
    // unread when Cancel is pressed.
    for (int i = 0; i < 20000; ++i)
        text += "a line of text number " + std::to_string(i) + "\n";
    writeFile("LONG.TXT", text);
    int ctx = startViewer("LONG.TXT");
    auto progress = robot().window("VIEWTEXTFILE$PROGRESSWINDOW");
    progress.press("?PROGRESS:CANCEL");
    auto box = robot().messageBox();
    // OK confirms the stop, where the test before answered Cancel to go on.
    box.answer(ButtonOK);
    robot().waitClosed(progress);
    auto win = robot().window("VIEWTEXTFILE$VIEWWINDOW");
    auto rows = win.rows("?ASCIIBOX");
    // How many slices got in before the press is not fixed, so the test asks only for fewer rows
    // than lines, and then that those rows are the beginning of the file without a gap.
    EXPECT_LT(rows.size(), 20000u);
    for (std::size_t i = 0; i < rows.size(); ++i)
        ASSERT_EQ(rows[i].at(0), "a line of text number " + std::to_string(i));
    // A stopped load leaves a usable list, unlike an empty or missing file, which leaves it
    // disabled.
    EXPECT_TRUE(win.enabled("?ASCIIBOX"));
    win.close();
    robot().waitEnded(ctx);
}

TEST_F(Viewer, EmptyAndMissingFilesLeaveAnEmptyDisabledListAndAreNotRetried)
{
    writeFile("EMPTY.TXT", "");
    struct Case {
        const char* file;
        int message;
        const char* start;
    };
    // Each case gets a viewer of its own, ended before the next starts, so no window or message is
    // left over for the following one.
    for (const Case& c :
         {Case{"EMPTY.TXT", 28, "EMPTY.TXT"}, Case{"NOTHERE.TXT", 26, "NOTHERE.TXT File Load Error."}}) {
        SCOPED_TRACE(c.file);
        int ctx = startViewer(c.file);
        auto box = robot().messageBox();
        // rfind with position 0 matches only at the very start, so this compares the beginning of
        // the message and leaves the rest of its wording free.
        EXPECT_EQ(box.text().rfind(c.start, 0), 0u) << box.text();
        box.answer(ButtonOK);
        auto win = robot().window("VIEWTEXTFILE$VIEWWINDOW");
        robot().waitFor([&] { return !robot().messageBoxOpen(); }, "the message to go");
        EXPECT_TRUE(win.rows("?ASCIIBOX").empty());
        EXPECT_FALSE(win.enabled("?ASCIIBOX"));
        // Regaining the focus does not try the file again.
        win.activate();
        // Events set off by the activation are worked off first; otherwise the check for no new
        // message could pass too early.
        robot().settle();
        EXPECT_FALSE(robot().messageBoxOpen());
        win.press("?CLOSE");
        robot().waitEnded(ctx);
    }
}

TEST_F(Viewer, SearchFollowsCaseWholeWordsAndWrapsBothWays)
{
    // The row numbers beside the lines are the ones used for "from" and "found" in the cases; rows
    // count from 1.
    auto win = open("CATS.TXT", {"the cat sat",      // 1
                                 "concat",           // 2
                                 "concat cat",       // 3
                                 "a cat, then",      // 4
                                 "Big CAT here",     // 5
                                 "cat",              // 6
                                 "the cats",         // 7
                                 "ends with cat"});  // 8
    struct Answer {
        const char* end;
        int button;
    };
    struct Case {
        const char* text;
        bool whole;
        bool matchCase;
        const char* direction;
        int from;
        std::vector<Answer> questions;  // the wrap-around questions expected, with the answer given
        int found;                      // the highlighted row afterwards (unchanged when nothing found)
    };
    // A search starts at the line next to the selected one: "cat" from row 1 lands on row 2
    // although row 1 holds it too. "sat" stands only in row 1, so it is found there only after the
    // wrap. "the" upward from row 1 goes on at row 8 and stops at row 7. "abc" is asked about
    // twice, because after the Yes the search meets the end again.
    const Case cases[] = {
        {"cat", false, false, "Down", 1, {}, 2},
        {"CAT", false, true, "Down", 1, {}, 5},
        {"abc", false, false, "Down", 1, {{"Down", ButtonYes}, {"Down", ButtonNo}}, 1},  // nothing found
        {"cat", true, false, "Down", 1, {}, 5},                     // not in concat, "concat cat" or "cat,"
        {"cat", true, true, "Down", 6, {}, 8},                      // at the very end of a line; not in "the cats"
        {"cat", true, false, "Down", 8, {{"Down", ButtonYes}}, 1},  // the last line: asked at once
        {"the", false, false, "Up", 1, {{"Up", ButtonYes}}, 7},     // from line 1 up: asked at once
        {"sat", true, false, "Down", 1, {{"Down", ButtonYes}}, 1},  // the selected line comes last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.direction + " from " + std::to_string(c.from));
        // All cases share one window, so each sets its own starting row and does not depend on
        // where the case before left the highlight.
        win.click("?ASCIIBOX", c.from);
        robot().waitFor([&] { return win.choice("?ASCIIBOX") == c.from; }, "the starting row");
        find(win, c.text, c.whole, c.matchCase, c.direction);
        for (const Answer& a : c.questions) {
            auto box = robot().messageBox();
            // The title names the edge that was reached, the end when searching down and the
            // beginning when searching up.
            EXPECT_EQ(box.title(), std::string(a.end) == "Down" ? "End of File Error" : "Beginning of File Error");
            box.answer(a.button);
            robot().waitFor([&] { return !robot().messageBoxOpen(); }, "the question to go");
        }
        // Where found equals from, this holds at once, so settle() follows to let a surplus
        // question appear before it is ruled out.
        robot().waitFor([&] { return win.choice("?ASCIIBOX") == c.found; }, "row " + std::to_string(c.found));
        robot().settle();
        EXPECT_FALSE(robot().messageBoxOpen()) << "no further question";
        // Find Next stays available even after a search that found nothing, as with "abc".
        EXPECT_TRUE(win.enabled("?ASCIIREPEAT"));
    }
    win.close();
}

TEST_F(Viewer, FindNextRepeatsAndACancelledSearchDisablesIt)
{
    auto win = open("NEXT.TXT", {"alpha", "beta one", "gamma", "beta two"});
    // Before the first search there is nothing to repeat.
    EXPECT_FALSE(win.enabled("?ASCIIREPEAT"));
    find(win, "beta", false, false, "Down");
    robot().waitFor([&] { return win.choice("?ASCIIBOX") == 2; }, "the first beta");
    EXPECT_TRUE(win.enabled("?ASCIIREPEAT"));
    // Find Next opens no search window: it goes on from row 2 with the same text and direction and
    // reaches row 4.
    win.press("?ASCIIREPEAT");
    robot().waitFor([&] { return win.choice("?ASCIIBOX") == 4; }, "the second beta");

    win.press("?ASCIISEARCH");
    auto dlg = robot().window("VIEWTEXTFILE$ASC1:SEARCHWINDOW");
    EXPECT_EQ(dlg.text("?ASC1:SEARCHSTRING"), "beta") << "the settings live as long as the viewer";
    dlg.press("?ASC1:CANCELSEARCH");
    robot().waitClosed(dlg);
    // Leaving the search window by Cancel switches Find Next off again, although the earlier
    // search had found something.
    robot().waitFor([&] { return !win.enabled("?ASCIIREPEAT"); }, "Find Next to be disabled");
    win.close();
}

TEST_F(Viewer, TwoViewersKeepToTheirOwnFiles)
{
    auto first = open("FIRST.TXT", {"first file, line 1", "first file, line 2"}, "First");
    // open() has waited for the first viewer's rows, so that one has finished reading before the
    // globals change.
    auto second = open("SECOND.TXT", {"second file"}, "Second");
    // The menu left GLO.VIEWFILE at the second file; the first viewer regains the focus.
    EXPECT_EQ(GLO.VIEWFILE.str(), "SECOND.TXT");
    // Each change of focus is a chance for a viewer to read the globals again. A progress window
    // or changed rows would show that one had.
    first.activate();
    robot().settle();
    second.activate();
    robot().settle();
    first.activate();
    robot().settle();
    EXPECT_FALSE(robot().hasWindow("VIEWTEXTFILE$PROGRESSWINDOW"));
    EXPECT_EQ(first.title(), "First");
    ASSERT_EQ(first.rows("?ASCIIBOX").size(), 2u);
    EXPECT_EQ(first.rows("?ASCIIBOX")[0][0], "first file, line 1");
    EXPECT_EQ(second.rows("?ASCIIBOX").size(), 1u);
    first.close();
    second.close();
}

TEST_F(Viewer, TwoViewersLoadAtTheSameTime)
{
    // Each reads through a text file of its own, so the second is not refused while the first reads.
    std::string a, b;
    // About 70 KB each, which takes four slices, so the first file needs several turns of the
    // event loop to load.
    for (int i = 0; i < 6000; ++i) {
        a += "A line " + std::to_string(i) + "\n";
        b += "B line " + std::to_string(i) + "\n";
    }
    writeFile("AAAA.TXT", a);
    writeFile("BBBB.TXT", b);
    startViewer("AAAA.TXT", "A");
    // Waiting for this window makes sure the first viewer is loading before the second one starts.
    robot().window("VIEWTEXTFILE$PROGRESSWINDOW");
    startViewer("BBBB.TXT", "B");
    robot().waitFor([&] { return robot().windowCount("VIEWTEXTFILE$VIEWWINDOW") == 2; }, "two viewers");
    auto first = robot().window("VIEWTEXTFILE$VIEWWINDOW", 1);
    auto second = robot().window("VIEWTEXTFILE$VIEWWINDOW", 2);
    robot().waitFor([&] { return first.rows("?ASCIIBOX").size() == 6000u && second.rows("?ASCIIBOX").size() == 6000u; },
                    "both files in");
    // A refused file would have brought up a message box, as a missing one does.
    EXPECT_FALSE(robot().messageBoxOpen());
    // The last row of each list shows that the slices of the two files were not mixed while they
    // took turns.
    EXPECT_EQ(first.rows("?ASCIIBOX")[5999][0], "A line 5999");
    EXPECT_EQ(second.rows("?ASCIIBOX")[5999][0], "B line 5999");
    first.close();
    second.close();
}

// LineMatches is called directly here, so these cases need no window and no robot.
TEST(ViewerSearch, WholeWordsStandBetweenBlanks)
{
    struct Case {
        const char* line;
        const char* text;
        bool matchCase;
        bool whole;
        bool matches;
    };
    // The fields after line and text are matchCase, whole and the expected result. Ignoring case
    // reaches beyond ASCII, as "émile" shows, and an empty search text matches nothing.
    const Case cases[] = {
        {"the cat sat", "cat", false, true, true},    {"cat at the start", "cat", false, true, true},
        {"at the end cat", "cat", false, true, true}, {"concat", "cat", false, true, false},
        {"concat cat", "cat", false, true, false},  // only the first occurrence is tried
        {"cat,", "cat", false, true, false},        // a comma is not a blank
        {"the cats", "cat", false, true, false},      {"ABC", "abc", false, false, true},
        {"ABC", "abc", true, false, false},           {"émile", "ÉMILE", false, false, true},
        {"anything", "", false, false, false},
    };
    for (const Case& c : cases) {
        FixedString<255> stored(c.line);
        EXPECT_EQ(LineMatches(stored.raw(), c.text, c.matchCase, c.whole), c.matches) << c.line << " / " << c.text;
    }
}

}  // namespace

namespace {

using namespace zrt;

class ViewerPrint : public toolstest::ToolsTest {};

TEST_F(ViewerPrint, EveryLineIsOneDetailBandStraightToThePrinter)
{
    std::vector<std::string> lines;
    std::string text;
    // The lines are kept without their newlines too, to be compared with the printed texts one by
    // one.
    for (int i = 1; i <= 100; ++i) {
        lines.push_back("listing line " + std::to_string(i));
        text += lines.back() + "\n";
    }
    writeFile("HUNDRED.TXT", text);
    std::vector<std::string> printed;
    // The callback holds a reference to the local vector, so it is removed again before the test
    // returns.
    TraceBands([&](const PrintedBand& b) {
        EXPECT_EQ(b.label, "VIEWTEXTFILE$ASC1:REPORT");
        EXPECT_EQ(b.band, 1);
        // A band without texts is recorded as "?", so it shows up as a difference in the
        // comparison instead of an access past the end.
        printed.push_back(b.texts.empty() ? std::string("?") : b.texts[0]);
    });
    // The output goes to a PDF in the data folder, so no real printer is needed.
    OverridePrintTarget(dataPath("LISTING.pdf"));
    GLO.VIEWFILE = "HUNDRED.TXT";
    GLO.VIEWTITLE = "Hundred";
    int ctx = robot().start(ViewTextFile);
    auto win = robot().window("VIEWTEXTFILE$VIEWWINDOW");
    robot().waitFor([&] { return win.rows("?ASCIIBOX").size() == 100u; }, "the lines");
    win.press("?ASCIIPRINT");
    // The hundredth band can be traced while the report is still being finished, so the busy
    // cursor has to be gone as well.
    robot().waitFor([&] { return printed.size() == 100u && !robot().busyCursor(); }, "the listing to print");
    EXPECT_EQ(printed, lines);
    robot().waitFor([&] { return QFile::exists(QString::fromStdString(dataPath("LISTING.pdf"))); }, "the PDF");
    // Both overrides are set through free functions, outside the fixture, so they are cleared here
    // for the tests that follow.
    TraceBands({});
    OverridePrintTarget("");
    win.close();
    robot().waitEnded(ctx);
}

}  // namespace
