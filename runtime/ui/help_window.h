#pragma once
// The help window on the program's own user guide (HTML pages compiled in under
// ":/windows/help", listed in order by its contents.txt): a contents tab, a search tab and the
// page. One help window at a time; showing help again brings it to the front.
#include <string>
#include <vector>

namespace zrt {

enum class HelpTopic { Contents, Search, HowToUse };

struct HelpPage {
    std::string file;   // "people.html"
    std::string title;  // the page's <title>
    bool operator==(const HelpPage&) const = default;
};

// Opens the help window (or brings it forward) on the contents, the search or the page on
// using help. Does not wait: help stays open beside the program's windows.
void ShowHelp(HelpTopic topic);
void CloseHelp();

// Every page of the guide in contents order.
std::vector<HelpPage> HelpContents();
// Pages that hold every word of `words` (case-insensitive, in any order), the most hits first;
// empty when `words` has none.
std::vector<HelpPage> SearchHelp(const std::string& words);

// What the help window shows now: the page's file ("" when no help window is open), and the tab.
std::string ShownHelpPage();
HelpTopic ShownHelpTab();

// Folder of the guide; tests point it at a folder of their own.
void SetHelpFolder(const std::string& folder);

}  // namespace zrt
