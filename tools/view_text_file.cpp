// ViewTextFile: a text file shown read-only, one list row per line, with a search (down or up,
// whole word, match case, wrapping round at either end on request) and printing.
//
// The file is read in slices on the loading window's timer: each tick reads lines until at least
// 20000 bytes have come in (or the file ends) and then gives way, so the Cancel button and the rest
// of the program stay alive while a long file loads. The lines go into the queue without their
// padding, so the memory a file takes grows with its bytes, not with 255 bytes a line.
//
// Each viewer keeps to the file it was started with. The file name the menu hands over in
// GLO.VIEWFILE is copied when the viewer opens; comparing with the shared global at every refresh
// would make a viewer that regains the focus after another viewer was started load that other file
// under its own title. For the same reason each viewer reads through a text file of its own, so two
// viewers can load at the same time.
#include "tools/view_text_file.h"

#include "data/records.h"
#include "data/standard_message.h"
#include "program/controls.h"
#include "program/globals.h"
#include "program/procedures.h"
#include "program/scaling.h"
#include "program/skeleton.h"
#include "runtime/core/decimal.h"
#include "runtime/core/errors.h"
#include "runtime/core/pictures.h"
#include "runtime/files/files.h"
#include "runtime/report/report.h"
#include "runtime/ui/ui.h"

#include <algorithm>
#include <string>

using namespace zrt;

namespace {

namespace view = ctl::VIEWTEXTFILE_VIEWWINDOW;
namespace progress = ctl::VIEWTEXTFILE_PROGRESSWINDOW;
namespace search = ctl::VIEWTEXTFILE_ASC1_SEARCHWINDOW;

constexpr long long SliceBytes = 20000;

struct Viewer {
    FixedString<60> title;        // GLO.VIEWTITLE as the viewer was started
    FixedString<80> startedFile;  // GLO.VIEWFILE as the viewer was started
    FixedString<80> requestedName;
    FixedString<80> loadedName;
    FixedString<80> fileName;  // this viewer's text file's name variable
    TextLine line;             // this viewer's text file's record
    File textFile;
    ViewerLines lines;
    ViewerSearch find;

    Viewer()
    {
        textFile = TEXTFILE;  // the same declaration, with this viewer's own record and name
        textFile.buffer = &line;
        textFile.recordSize = sizeof line;
        textFile.nameVar = Var(fileName);
    }
};

// The loading window: reads the file in slices until its end or a confirmed Cancel.
void ReadInSlices(Viewer& v, long long fileSize)
{
    OpenWindow(progress::Module, progress::Label);
    ActivateWindow();
    SetProperty(0, PropText, "Reading File");
    SetProperty(progress::PROGRESS_THERMOMETER, PropWidth, 0);
    SetProperty(progress::PROGRESS_PCTTEXT, PropText, "0% Completed");
    SetProperty(progress::PROGRESS_USERSTRING, PropText, v.title.str());
    std::uint8_t percent = 0;
    long long bytesRead = 0;
    FileSet(v.textFile);
    while (EventLoopHead()) {
        int LoopBreak = 0;
        switch (CurrentEvent()) {
        case EventOpenWindow: FileSet(v.textFile); break;
        case EventTimer: {
            bool ended = false;
            long long bytesThisTick = 0;
            while (bytesThisTick < SliceBytes) {
                NextRecord(v.textFile);
                if (LastError() != 0) {  // the end of the file, or a read error: the lines read stay
                    ended = true;
                    break;
                }
                long long n = FileBytes(v.textFile);
                bytesThisTick += n;
                bytesRead += n;
                v.lines.buffer.ASCII = v.line.LINE;
                QueueAdd(v.lines);
            }
            if (percent < 100) {
                percent = static_cast<std::uint8_t>(std::min<long long>(bytesRead * 100 / fileSize, 100));
                SetProperty(progress::PROGRESS_THERMOMETER, PropWidth, percent);
                SetProperty(progress::PROGRESS_PCTTEXT, PropText,
                            FormatNumber(percent, 0, "N3") + "% Completed (" + std::to_string(bytesRead) + ") bytes");
            }
            if (ended)
                PostEvent(EventCloseWindow);
            break;
        }
        case EventAccepted:
            if (CurrentField() == progress::PROGRESS_CANCEL && StandardMessage(27, v.fileName.str()) == ButtonOK)
                PostEvent(EventCloseWindow);
            break;
        default: break;
        }
        EventLoopTail(LoopBreak);
    }
    CloseWindow();
    DisposeWindow();
}

void Load(Viewer& v)
{
    QueueFree(v.lines);
    if (v.fileName.blank()) {
        DisableControl(view::ASCIIBOX);
        return;
    }
    EnableControl(view::ASCIIBOX);
    FileOpen(v.textFile, AccessReadDenyAll);
    if (LastError() != 0) {
        DisableControl(view::ASCIIBOX);
        StandardMessage(26, v.fileName.str());
        return;
    }
    EnableControl(view::ASCIIBOX);
    long long fileSize = FileBytes(v.textFile);
    if (fileSize == 0) {
        CloseFile(v.textFile);
        DisableControl(view::ASCIIBOX);
        StandardMessage(28, v.fileName.str());
        return;
    }
    ReadInSlices(v, fileSize);
    CloseFile(v.textFile);
}

// The search window; true when Find was pressed.
bool AskSearch(ViewerSearch& s)
{
    OpenWindow(search::Module, search::Label,
               {{"?ASC1:SEARCHSTRING", Var(s.SEARCHSTRING)},
                {"?ASC1:WHOLEWORD", Var(s.WHOLEWORD)},
                {"?ASC1:MATCHCASE", Var(s.MATCHCASE)},
                {"?ASC1:DIRECTION", Var(s.DIRECTION)}});
    ActivateWindow();
    bool find = false;
    while (EventLoopHead()) {
        int LoopBreak = 0;
        if (CurrentEvent() == EventOpenWindow)
            SelectControl(search::ASC1_SEARCHSTRING);
        if (CurrentEvent() == EventAccepted) {
            if (CurrentField() == search::ASC1_SEARCH) {
                find = true;
                PostEvent(EventCloseWindow);
            } else if (CurrentField() == search::ASC1_CANCELSEARCH) {
                find = false;
                PostEvent(EventCloseWindow);
            }
        }
        EventLoopTail(LoopBreak);
    }
    CloseWindow();
    DisposeWindow();
    return find;
}

void Search(Viewer& v)
{
    SetMouseCursor(CursorBusy);
    int found = FindLine(v.lines, v.find, ListChoice(view::ASCIIBOX),
                         [](const char* direction) { return StandardMessage(29, direction) == ButtonYes; });
    if (found > 0)
        SelectControl(view::ASCIIBOX, found);
    SetMouseCursor(CursorNormal);
}

}  // namespace

void ViewTextFile()
{
    Viewer v;
    v.title = GLO.VIEWTITLE;
    v.startedFile = GLO.VIEWFILE;

    namespace listing = ctl::VIEWTEXTFILE_ASC1_REPORT;
    Report report(listing::Module, listing::Label, {{"?QUEUE:ASCII", Var(v.lines.buffer.ASCII)}});
    Procedure proc("ViewTextFile");
    proc.Window = OpenWindow(view::Module, view::Label, {{"?ASCIIBOX", Var(v.lines)}});
    ScaledLayout layout;
    layout.iniFile = "ZELMORAN.INI";
    layout.section = "ViewTextFile";
    layout.controls = ListAndButtons(view::CLOSE);

    auto refresh = [&] {
        v.requestedName = v.startedFile;
        if (v.requestedName != v.loadedName) {
            v.fileName = v.requestedName;
            GLO.TEXTFILENAME = v.requestedName;
            Load(v);
            v.loadedName = v.requestedName;  // also after a failure: the same name is not tried again
        }
    };
    auto redisplay = [&] { RedisplayWindow(proc, refresh); };

    RunProcedure(proc, [&] {
        proc.EnterProtocol();
        proc.ShowWindow();
        SetProperty(0, PropText, v.title.str());
        SetUpScaling(layout);
        DisableControl(view::ASCIIREPEAT);
        while (EventLoopHead()) {
            int LoopBreak = 0;
            if (proc.WindowEvents({}, redisplay) && CurrentEvent() == EventOpenWindow)
                SelectControl(view::ASCIIBOX);
            if (CurrentEvent() == EventSized)
                ScaleControls(layout);
            if (CurrentEvent() == EventAccepted) {
                switch (CurrentField()) {
                case view::ASCIIPRINT: PrintLines(report, v.lines); break;
                case view::ASCIISEARCH:
                    if (AskSearch(v.find)) {
                        Search(v);
                        EnableControl(view::ASCIIREPEAT);
                    } else {
                        DisableControl(view::ASCIIREPEAT);
                    }
                    break;
                case view::ASCIIREPEAT: Search(v); break;
                case view::CLOSE:
                    proc.OwnResponse = 2;
                    PostEvent(EventCloseWindow);
                    break;
                default: break;
                }
            }
            EventLoopTail(LoopBreak);
        }
    });
}
