// The text viewer's search. A whole word must stand between blanks or the ends of the line's
// text: punctuation does not separate words, so "cat," is not the word "cat".
#include "tools/view_text_file.h"

#include "runtime/core/text.h"

#include <string>

using namespace zrt;

bool LineMatches(std::string_view line, std::string_view text, bool matchCase, bool wholeWord)
{
    if (text.empty())
        return false;
    std::string hay(line);
    std::string needle(text);
    if (!matchCase) {
        hay = Upper(hay);
        needle = Upper(needle);
    }
    std::size_t at = hay.find(needle);
    if (at == std::string::npos)
        return false;
    if (wholeWord) {
        std::size_t textEnd = TrimRight(hay).size();
        std::size_t after = at + needle.size();  // index of the character just after the match
        if (at > 0 && hay[at - 1] != ' ')
            return false;
        // The character after the match must be a blank whenever the match stops short of the end
        // of the line's text, also when only one character follows ("the cats", "cat,").
        if (after < textEnd && hay[after] != ' ')
            return false;
    }
    return true;
}

int FindLine(ViewerLines& lines, const ViewerSearch& search, int selected, const std::function<bool(const char*)>& wrap)
{
    const int count = QueueCount(lines);
    // An empty list has no line to examine, and an empty text is in no line: nothing to ask.
    if (count == 0 || search.SEARCHSTRING.view().empty())
        return 0;
    const bool down = search.DIRECTION.view() != "Up";
    int line = selected;
    for (;;) {
        line += down ? 1 : -1;
        if (down && line > count) {
            if (!wrap("Down"))
                return 0;
            line = 1;
        } else if (!down && line < 1) {
            if (!wrap("Up"))
                return 0;
            line = count;
        }
        QueueGetAt(lines, line);
        if (LineMatches(lines.buffer.ASCII.raw(), search.SEARCHSTRING.view(), search.MATCHCASE == 1,
                        search.WHOLEWORD == 1))
            return line;
    }
}
