// The user guide behind the Help menu: complete, searchable, and shown on the right page.
#include "runtime/robot/robot.h"
#include "runtime/ui/help_window.h"
#include "runtime/ui/ui.h"
#include "tests/shell/support.h"

#include <QFile>
#include <QRegularExpression>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Keeps the order of the pages, which the ranking checks on search results rely on.
std::vector<std::string> Files(const std::vector<zrt::HelpPage>& pages)
{
    std::vector<std::string> files;
    for (const auto& p : pages)
        files.push_back(p.file);
    return files;
}

TEST(UserGuide, EveryPageIsListedTitledAndEveryLinkLeadsToAPage)
{
    const auto pages = zrt::HelpContents();
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.front().file, "index.html");
    const auto files = Files(pages);
    for (const char* needed : {"usinghelp.html", "starting.html", "reports.html"})
        EXPECT_NE(std::find(files.begin(), files.end(), needed), files.end()) << needed;

    // The capture stops at a quote or "#": "notes.html#stamp" gives "notes.html", and a bare
    // "#top" does not match at all. An address outside the guide would be captured too and fail
    // the check below.
    static const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)"));
    for (const auto& page : pages) {
        // A title equal to the file name is taken as the sign that the page has no title of its
        // own.
        EXPECT_NE(page.title, page.file) << page.file << " has no <title>";
        // The ":/" prefix is a Qt resource path, so the pages are read from inside the program and
        // need no installed folder.
        QFile f(QString::fromStdString(":/windows/help/" + page.file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << page.file;
        const QString html = QString::fromUtf8(f.readAll());
        for (auto it = link.globalMatch(html); it.hasNext();) {
            std::string target = it.next().captured(1).toStdString();
            EXPECT_NE(std::find(files.begin(), files.end(), target), files.end())
                << page.file << " links to " << target << ", which is not in the contents";
        }
    }
}

TEST(UserGuide, SearchFindsPagesHoldingEveryWord)
{
    struct Case { const char* words; std::vector<std::string> includes; std::vector<std::string> excludes; };
    // The lists are not complete: a search may return other pages too. The rows require that case
    // does not matter and that a page holds each word, so "printer stamp" must miss both pages
    // that match one half.
    const Case cases[] = {
        {"printer", {"reports.html"}, {"notes.html"}},
        {"PRINTER setup", {"reports.html"}, {"notes.html", "phones.html"}},
        {"stamp", {"notes.html"}, {"reports.html"}},
        {"tile cascade", {"windows.html"}, {"people.html"}},
        {"printer stamp", {}, {"reports.html", "notes.html"}},  // no page has both
        {"xylophone", {}, {"index.html"}},
    };
    for (const Case& c : cases) {
        const auto hits = Files(zrt::SearchHelp(c.words));
        for (const auto& f : c.includes)
            EXPECT_NE(std::find(hits.begin(), hits.end(), f), hits.end()) << c.words << " should find " << f;
        for (const auto& f : c.excludes)
            EXPECT_EQ(std::find(hits.begin(), hits.end(), f), hits.end()) << c.words << " should not find " << f;
    }
    // Blanks hold no word to look for; the result must be nothing rather than the whole guide.
    EXPECT_TRUE(zrt::SearchHelp("  ").empty());
    // The page about a subject comes before pages that only mention it.
    for (auto [word, page] : {std::pair{"notes", "notes.html"}, std::pair{"clipboard", "windows.html"}}) {
        const auto hits = Files(zrt::SearchHelp(word));
        // With a single hit the order would prove nothing.
        ASSERT_GT(hits.size(), 1u) << word;
        EXPECT_EQ(hits.front(), page) << word;
    }
}

TEST(HelpWindow, EachHelpItemOpensItsOwnView)
{
    shelltest::App();
    struct Case { zrt::HelpTopic topic; std::string page; zrt::HelpTopic tab; };
    // The order of the rows matters. Search expects index.html because the Contents row before it
    // left that page showing; straight after HowToUse it would be usinghelp.html.
    const Case cases[] = {
        {zrt::HelpTopic::HowToUse, "usinghelp.html", zrt::HelpTopic::Contents},
        {zrt::HelpTopic::Contents, "index.html", zrt::HelpTopic::Contents},
        {zrt::HelpTopic::Search, "index.html", zrt::HelpTopic::Search},  // keeps the page it shows
    };
    for (const Case& c : cases) {
        zrt::ShowHelp(c.topic);
        EXPECT_EQ(zrt::ShownHelpPage(), c.page);
        EXPECT_EQ(zrt::ShownHelpTab(), c.tab);
    }
    int helpWindows = 0;
    // Hidden windows are in Qt's list as well, hence the visibility test. Each match adds 1 to the
    // sum.
    for (QWidget* w : QApplication::topLevelWidgets())
        helpWindows += w->objectName() == "zrtHelpWindow" && w->isVisible();
    EXPECT_EQ(helpWindows, 1) << "showing help again must reuse its window";

    zrt::CloseHelp();
    // An empty page name means that help is closed. Waiting for it keeps this window out of the
    // next test.
    EXPECT_TRUE(shelltest::WaitFor([] { return zrt::ShownHelpPage().empty(); }));
}

TEST(HelpWindow, ContentsMarkThePageShownWhicheverWayItWasReached)
{
    shelltest::App();
    zrt::robot::Robot robot;
    zrt::ShowHelp(zrt::HelpTopic::Contents);
    auto help = robot.help();
    ASSERT_EQ(help.highlighted(), "index.html");
    struct Step { const char* what; std::function<void()> act; const char* page; };
    // Each step starts from the history the one before left: index, people, back to index, forward
    // to people, back to index, then notes. Moving a row changes what Back and Forward reach.
    const Step steps[] = {
        {"a link", [&] { help.followLink("people.html"); }, "people.html"},
        {"Back", [&] { help.back(); }, "index.html"},
        {"Forward", [&] { help.forward(); }, "people.html"},
        {"Back again", [&] { help.back(); }, "index.html"},
        {"another link", [&] { help.followLink("notes.html"); }, "notes.html"},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(zrt::ShownHelpPage(), s.page) << s.what;
        // Checked apart from the page itself, since the mark in the contents could lag behind when
        // a link or the history changes the page.
        EXPECT_EQ(help.highlighted(), s.page) << s.what;
    }
    zrt::CloseHelp();
    EXPECT_TRUE(shelltest::WaitFor([] { return zrt::ShownHelpPage().empty(); }));
}

TEST(HelpWindow, SearchTabTakesTheFocusToItsFieldAndEscapeCloses)
{
    shelltest::App();
    zrt::robot::Robot robot;
    zrt::ShowHelp(zrt::HelpTopic::Contents);
    auto help = robot.help();
    help.tab(1);
    EXPECT_EQ(zrt::ShownHelpTab(), zrt::HelpTopic::Search);
    EXPECT_EQ(help.focus(), "query");
    // Back to the contents tab (0; search is 1), so Escape is tried with the search field out of
    // view.
    help.tab(0);
    help.key(zrt::KeyEscape);
    EXPECT_TRUE(shelltest::WaitFor([] { return zrt::ShownHelpPage().empty(); })) << "Escape should close help";
}

}  // namespace
