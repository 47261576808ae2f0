#pragma once
// Reports: a report structure opened from its definition, its bands laid out on pages, every
// finished page kept as a page file, and printing.
//
//   zrt::Report report("zelmo015", "PEOREPORT$REPORT", bindings);  // created, not yet open
//   OpenReport(report);
//   SetReportProperty(report, PropPreviewQueue, previewQueue);     // page files go into the queue
//   PrintBand(report, 1);                                          // detail band 1, 2, ...
//   EndReportPage(report);
//   ReportPreview(previewQueue);
//   if (CallResponse == 1) SetReportProperty(report, PropPrintOnClose, 1);
//   CloseReport(report);                                           // prints, or discards
//
// Layout: measures are thousandths of an inch from the paper's top-left corner (US Letter).
// A page starts at the first band printed after the previous page ended: the page header at its
// own area, then each detail band at the next free place of the print area; a band that does not
// fit in what is left of the print area starts a new page. The page footer is printed at its own
// area when the page ends. Display strings are formatted through their pictures exactly as on
// screen, at the moment their band is printed; fonts are the definition's, through the same
// metric-compatible faces the windows use.
//
// Page files: each finished page is written at once to a file (a vector drawing: text stays text,
// so the preview is sharp at any zoom and printing is exact) in a private folder of this process
// (mode 0700), and only its name is kept, so memory stays flat however many pages a report has.
// With a preview queue, each page file's name is added to the queue's first field as the page is
// finished, in page order. Closing the report removes the folder; so does disposing it (the
// Report object going out of scope, also when a procedure leaves through an error) and the end
// of the process.
//
// Printing on close: a report without a preview queue goes to the printer when it is closed (a
// listing printed straight away); one with a preview queue only when PropPrintOnClose was set to 1
// (the user chose Print in the preview), and then exactly the pages the preview showed. The
// printer is the one chosen in Printer Setup, else the desktop's default printer; with neither,
// the pages are written to a PDF file in the working (data) folder, never over an earlier file,
// and a message tells the user where it is.
//
// Every function here runs in the calling execution context and may show a message box (only
// CloseReport does, to say where a PDF went or that printing failed).
#include "runtime/core/queue.h"
#include "runtime/ui/definition.h"
#include "runtime/ui/ui.h"

#include <functional>
#include <string>
#include <vector>

namespace zrt {

using ReportHandle = int;  // 0 = none

// Creates the report structure from its definition, binding the variables its display strings
// show (by control name, as for OpenWindow). A missing binding, or a structure that is not a
// report, throws DefinitionFailure naming the module, label and control.
ReportHandle CreateReport(const std::string& module, const std::string& label, const Bindings& bindings = {});
ReportHandle CreateReport(const StructureDef& definition, const Bindings& bindings = {});
// Starts a run: no page yet, nothing printed; the preview queue and print-on-close are cleared.
// Reopening a report that is open discards what it had.
void OpenReport(ReportHandle report);
// PropPrintOnClose: 1 prints the finished pages when the report is closed, 0 does not.
void SetReportProperty(ReportHandle report, int prop, int value);
// PropPreviewQueue: the queue that receives each finished page's file name (first field of the
// entry buffer, then QueueAdd). Pages already finished are added at once.
void SetReportProperty(ReportHandle report, int prop, QueueBase& queue);
int GetReportProperty(ReportHandle report, int prop);
// Prints detail band `band` (1-based, in definition order). Out of range: nothing, LastError 35.
void PrintBand(ReportHandle report, int band);
// Finishes the current page (footer, page file); nothing when no band was printed since the last.
void EndReportPage(ReportHandle report);
// Finishes the current page, prints as described above, removes every page file. Returns true
// unless printing was asked for and failed (the user has then been told).
bool CloseReport(ReportHandle report);
// Closes without printing and forgets the report. Unknown or 0 handles are ignored.
void DisposeReport(ReportHandle report);

// What a report holds now, for procedures and tests.
int ReportPageCount(ReportHandle report);                     // pages finished so far
std::vector<std::string> ReportPageFiles(ReportHandle report);  // their files, in page order
std::string ReportFolder(ReportHandle report);                // the private folder ("" before a page)

// The report a procedure holds: created from its definition, disposed when it goes out of scope,
// whichever way the procedure ends. Converts to its handle for the functions above.
class Report {
public:
    Report(const std::string& module, const std::string& label, const Bindings& bindings = {})
        : handle_(CreateReport(module, label, bindings)) {}
    explicit Report(const StructureDef& definition, const Bindings& bindings = {})
        : handle_(CreateReport(definition, bindings)) {}
    ~Report() { DisposeReport(handle_); }
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;
    operator ReportHandle() const { return handle_; }

private:
    ReportHandle handle_;
};

// ---- Page files, for the preview's image control, the gallery and tests ------------------------
// Natural size of a page file in pixels at 96 per inch (a Letter page: 816 x 1056); 0, 0 when the
// file is not a page file.
struct PageSize { int width = 0, height = 0; };
PageSize PageFileSize(const std::string& pageFile);
// Renders a page file at `scale` times its natural size to a PNG; false when it cannot.
bool PageFileToPng(const std::string& pageFile, const std::string& pngFile, double scale = 1.0);
// Prints page files, in order, to a PDF file (what printing does when no printer is available).
bool PageFilesToPdf(const std::vector<std::string>& pageFiles, const std::string& pdfFile);
// The file name the next PDF of `report` would get in the working folder: "<Name>.pdf", or
// "<Name>-2.pdf" ... when that exists (Name: the part of the label before "$", e.g. "PEOREPORT").
std::string NextPdfName(const std::string& label);

// Tests: sees every detail band as it is printed: the report's label, the band's number and the
// texts of its strings and display strings as printed (in definition order). {} stops it.
struct PrintedBand {
    std::string label;
    int band = 0;
    int page = 0;  // the page it went on (1-based)
    std::vector<std::string> texts;
};
void TraceBands(std::function<void(const PrintedBand&)> trace);

// Whether printing would reach a printer (one chosen in Printer Setup, or a default printer)
// rather than a PDF file.
bool PrinterAvailable();

// Tests: where printing goes instead of a printer. "" (the default) uses Printer Setup's choice,
// the default printer or a PDF as described above; a file name makes every print a PDF there.
void OverridePrintTarget(const std::string& pdfFile);

}  // namespace zrt
