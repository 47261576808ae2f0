#pragma once
// Private to runtime/report: the page files' folder, their geometry, and printing them.
//
// A page file is a QPicture recorded in pixels at 96 per inch (the page's natural size on screen)
// with the drawing itself made in thousandths of an inch under a scale; its bounding rectangle is
// the whole sheet, because every page starts with the white paper.
#include <string>
#include <vector>

class QPicture;

namespace zrt {

constexpr int kPageWidthMils = 8500;    // US Letter
constexpr int kPageHeightMils = 11000;
constexpr double kNaturalDpi = 96.0;
constexpr double kPixelsPerMil = kNaturalDpi / 1000.0;

// The private folder of one report's page files: created on the first page (mode 0700), removed
// with everything in it by remove() or the destructor.
class PageFolder {
public:
    PageFolder() = default;
    ~PageFolder() { remove(); }
    PageFolder(const PageFolder&) = delete;
    PageFolder& operator=(const PageFolder&) = delete;
    bool create();
    bool ready() const { return !path_.empty(); }
    void remove();
    const std::string& path() const { return path_; }
    std::string pageFile(int page) const;  // the file of page n (1-based)

private:
    std::string path_;
};

// Writes a page file: the QPicture's data compressed (qCompress), since a recorded page repeats
// its fonts with every text and would cost some 50 KB of the temporary folder, often kept in memory.
bool SavePage(const QPicture& page, const std::string& file);

// Prints the pages as the report header describes (Printer Setup's printer, the default printer,
// or a PDF in the working folder with a message); false after telling the user it failed.
bool PrintPageFiles(const std::vector<std::string>& pages, const std::string& label);

}  // namespace zrt
