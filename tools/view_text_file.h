#pragma once
// The text viewer's pieces shared by its files: the line queue, the search settings, the search
// itself and the printing of the lines.
#include "runtime/core/queue.h"
#include "runtime/core/text.h"
#include "runtime/report/report.h"

#include <cstdint>
#include <functional>

struct ViewerLine {
    zrt::FixedString<255> ASCII;  // QUEUE:ASCII, one line of the file as the driver delivered it
};

struct ViewerLines : zrt::Queue<ViewerLine> {
    ViewerLines() : zrt::Queue<ViewerLine>([](ViewerLine& e) { return zrt::Fields{zrt::Var(e.ASCII)}; }) {}
};

struct ViewerSearch {
    zrt::CString<80> SEARCHSTRING;
    std::uint8_t WHOLEWORD = 0;
    std::uint8_t MATCHCASE = 0;
    zrt::CString<5> DIRECTION{"Down"};
};

// The search from the line after (below or above) `selected`: the number of the first line that
// matches, or 0 when the search ended without one. At either end `wrap` is asked with "Down" or
// "Up"; true goes on from the other end. Only the first occurrence in a line is tried.
int FindLine(ViewerLines& lines, const ViewerSearch& search, int selected,
             const std::function<bool(const char*)>& wrap);

// Whether `line` (as stored, 255 characters) holds `text` at its first occurrence under the
// search's rules; exposed for the tests of the rules themselves.
bool LineMatches(std::string_view line, std::string_view text, bool matchCase, bool wholeWord);

// Prints every line through the report VIEWTEXTFILE$ASC1:REPORT (bound to the queue's entry
// buffer), straight to the printer.
void PrintLines(zrt::ReportHandle report, ViewerLines& lines);
