// GraphicsView: shows a picture file chosen with the file dialog in an image control that fills
// the window and follows its size. BMP, ICO, GIF, PCX and WMF are decoded (runtime/ui/pictures.h).
//
// A file that cannot be shown leaves the image area empty and says so in the title after the
// file's name, so the user is not left looking at a blank window without a word.
#include "program/controls.h"
#include "program/procedures.h"
#include "program/skeleton.h"
#include "runtime/core/text.h"
#include "runtime/ui/pictures.h"
#include "runtime/ui/ui.h"

#include <string>

using namespace zrt;

namespace {

namespace w = ctl::GRAPHICSVIEW_LABEL;
constexpr const char* Filter =
    "All Files|*.*|Bitmaps|*.BMP|Icons|*.ICO|Graphics Interchange Format|*.GIF|Paintbrush|*.PCX|Windows "
    "Metafiles|*.WMF";
constexpr const char* CannotShow = " - Cannot Show This Picture";

// The image area: the window's width, its height less 10.
void FollowWindow()
{
    SetProperty(w::IMAGE1, PropWidth, GetPropertyInt(0, PropWidth));
    SetProperty(w::IMAGE1, PropHeight, GetPropertyInt(0, PropHeight) - 10);
}

}  // namespace

void GraphicsView()
{
    // Room for a whole path: a picture chosen outside the data folder is named by its full path,
    // and a name cut short would name no file at all.
    FixedString<255> chosenFile;
    FixedString<40> dialogTitle;
    FixedString<250> dialogFilter;
    CString<256> dialogFile;

    Procedure proc("GraphicsView");
    proc.Window = OpenWindow(w::Module, w::Label);

    auto refresh = [&] {
        if (TrimRight(GetProperty(w::IMAGE1, PropText)) != chosenFile.view()) {
            HideControls(w::IMAGE1);
            SetProperty(w::IMAGE1, PropText, chosenFile.str());
            FollowWindow();
            UnhideControls(w::IMAGE1);
            if (chosenFile.blank())
                SetProperty(0, PropText, "Graphics Viewer - No File Loaded");
            else if (PictureLoads(chosenFile.str()))
                SetProperty(0, PropText, chosenFile.str());
            else
                SetProperty(0, PropText, chosenFile.str() + CannotShow);
        }
    };
    auto redisplay = [&] { RedisplayWindow(proc, refresh); };

    RunProcedure(proc, [&] {
        proc.EnterProtocol();
        proc.ShowWindow();
        FollowWindow();
        while (EventLoopHead()) {
            int LoopBreak = 0;
            if (proc.WindowEvents({}, redisplay) && CurrentEvent() == EventOpenWindow)
                SelectControl(w::LOOKUPFILE);
            if (CurrentEvent() == EventSized)
                FollowWindow();
            if (CurrentEvent() == EventAccepted && CurrentField() == w::LOOKUPFILE) {
                dialogTitle = "Choose a File";
                dialogFilter = Filter;
                dialogFile = chosenFile.view();  // empty while no file is shown
                if (FileDialog(dialogTitle.str(), Var(dialogFile), dialogFilter.str())) {
                    chosenFile = dialogFile.view();
                    redisplay();
                }
            }
            EventLoopTail(LoopBreak);
        }
    });
}
