// Printing the text viewer's lines: one detail band per line, straight to the printer.
#include "tools/view_text_file.h"

#include "runtime/report/report.h"
#include "runtime/ui/ui.h"

using namespace zrt;

void PrintLines(ReportHandle report, ViewerLines& lines)
{
    SetMouseCursor(CursorBusy);
    OpenReport(report);
    for (int n = 1; n <= QueueCount(lines); ++n) {
        QueueGetAt(lines, n);
        PrintBand(report, 1);
    }
    CloseReport(report);  // without a preview queue this sends the pages to the printer
    SetMouseCursor(CursorNormal);
}
