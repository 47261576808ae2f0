// ReportPreview: the pages of a report, one at a time, zoomed and paged; Print or Close.
// Spin-box clicks are applied on the window's own timer 0.3 seconds after the last one, so a run
// of clicks redraws the page once.
#include "program/controls.h"
#include "program/globals.h"
#include "program/procedures.h"
#include "runtime/core/dates.h"
#include "runtime/core/decimal.h"
#include "runtime/core/queue.h"
#include "runtime/ui/ui.h"

#include <cstdint>
#include <string>

using namespace zrt;

namespace {

namespace pv = ctl::REPORTPREVIEW_PREVIEWWINDOW;

constexpr std::int32_t kSpinDelay = 30;            // hundredths of a second
constexpr std::int32_t kDay = 24 * 60 * 60 * 100;  // the clock's period

// A deadline is past once the clock has reached it; a deadline set just before midnight is
// reached by the small times after it too.
bool Past(std::int32_t deadline, std::int32_t now)
{
    std::int32_t ahead = deadline - now;
    if (ahead > kDay / 2) ahead -= kDay;
    if (ahead < -kDay / 2) ahead += kDay;
    return ahead < 0;
}

std::int32_t Later(std::int32_t now, std::int32_t hundredths) { return (now + hundredths) % kDay; }

}  // namespace

void ReportPreview(QueueBase& PreviewQueue)
{
    Decimal<3, 0> ZOOMPCTVAL;
    std::int16_t VISIBLEPAGENUMBER = 1;
    Decimal<3, 2> CurrentZoom, FitWidthZoom, FitHeightZoom;
    std::int32_t PageImageWidth = 0, PageImageHeight = 0;
    std::int32_t ZoomDeadline = 0, PageDeadline = 0;
    // The answer is kept here until the window has gone: other procedures' entry protocols clear
    // CallResponse, and they may run while this one waits for its close event.
    std::int32_t Response = 2;

    WindowHandle window = OpenWindow(pv::Module, pv::Label,
                                     {{"?ZOOMPCTVAL", Var(ZOOMPCTVAL)}, {"?VISIBLEPAGENUMBER", Var(VISIBLEPAGENUMBER)}});
    CallResponse = 2;
    const int Pages = QueueCount(PreviewQueue);
    if (Pages == 0) {
        DisposeWindow(window);
        CallResponse = 2;
        return;
    }

    auto ShowPage = [&] {
        if (VISIBLEPAGENUMBER == 1) DisableControl(pv::FIRSTPAGE, pv::PREVPAGE);
        else EnableControl(pv::FIRSTPAGE, pv::PREVPAGE);
        const Fields& entry = PreviewQueue.peek(VISIBLEPAGENUMBER);
        SetProperty(pv::ZOOMEDIMAGE, PropText, entry.empty() ? std::string() : entry[0].text());
        if (VISIBLEPAGENUMBER == Pages) DisableControl(pv::NEXTPAGE, pv::LASTPAGE);
        else EnableControl(pv::NEXTPAGE, pv::LASTPAGE);
    };

    auto ApplyZoom = [&] {
        SetProperty(pv::BORDER, PropWidth, int(CurrentZoom.multiplyToWhole(PageImageWidth + 2)));
        SetProperty(pv::BORDER, PropHeight, int(CurrentZoom.multiplyToWhole(PageImageHeight + 2)));
        SetProperty(pv::ZOOMEDIMAGE, PropWidth, int(CurrentZoom.multiplyToWhole(PageImageWidth)));
        SetProperty(pv::ZOOMEDIMAGE, PropHeight, int(CurrentZoom.multiplyToWhole(PageImageHeight)));
        if (GetPropertyInt(pv::ZOOMEDIMAGE, PropXPos) < 1) {
            SetProperty(0, PropHScroll, 0);
            SetProperty(pv::ZOOMEDIMAGE, PropXPos, 1);
            SetProperty(pv::BORDER, PropXPos, 0);
            SetProperty(0, PropHScroll, 1);
        }
        if (GetPropertyInt(pv::ZOOMEDIMAGE, PropYPos) < 1) {
            SetProperty(0, PropVScroll, 0);
            SetProperty(pv::ZOOMEDIMAGE, PropYPos, 1);
            SetProperty(pv::BORDER, PropYPos, 0);
            SetProperty(0, PropVScroll, 1);
        }
        ZOOMPCTVAL = Decimal<3, 0>::fromScaled(CurrentZoom.multiplyToWhole(100));
        DisplayControls(pv::ZOOMPCTVAL, pv::ZOOMPCTVAL);
        DisplayControls(pv::VISIBLEPAGENUMBER, pv::VISIBLEPAGENUMBER);
    };

    auto GoToPage = [&](int page) {
        if (page < 1 || page > Pages || page == VISIBLEPAGENUMBER) return;
        VISIBLEPAGENUMBER = static_cast<std::int16_t>(page);
        ShowPage();
        DisplayControls(pv::VISIBLEPAGENUMBER, pv::VISIBLEPAGENUMBER);
    };

    // The window's size is its client area below the tool bar, so the tool bar is not taken off
    // again. Cut rather than rounded, so that a fitted page never needs a scroll bar for a pixel.
    // Measured again whenever a fit is asked for: a user who maximised or resized the preview
    // expects the page to fit the window as it is now, not as it opened.
    auto MeasureFits = [&] {
        Position area = GetPosition(0);
        FitWidthZoom = Decimal<3, 2>::ratio(area.width, PageImageWidth > 0 ? PageImageWidth : 1, Rounding::TowardZero);
        FitHeightZoom =
            Decimal<3, 2>::ratio(area.height, PageImageHeight > 0 ? PageImageHeight : 1, Rounding::TowardZero);
    };

    auto FitPage = [&](Decimal<3, 2> zoom) {
        CurrentZoom = zoom;
        SetProperty(pv::ZOOMEDIMAGE, PropXPos, -1);
        SetProperty(pv::ZOOMEDIMAGE, PropYPos, -1);
        SetProperty(pv::BORDER, PropXPos, -2);
        SetProperty(pv::BORDER, PropYPos, -2);
        ApplyZoom();
    };

    // PreparePreview
    ActivateWindow(window);
    // The page is larger than the window at most zooms: the window scrolls over it.
    SetProperty(0, PropHScroll, 1);
    SetProperty(0, PropVScroll, 1);
    SetProperty(pv::PAGECOUNT, PropText, "of  " + std::to_string(Pages));
    HideControls(pv::ZOOMEDIMAGE);
    VISIBLEPAGENUMBER = 1;
    SetProperty(pv::VISIBLEPAGENUMBER, PropRangeHigh, Pages);
    ShowPage();
    PageImageWidth = GetPropertyInt(pv::ZOOMEDIMAGE, PropWidth);
    PageImageHeight = GetPropertyInt(pv::ZOOMEDIMAGE, PropHeight);
    MeasureFits();
    CurrentZoom = FitWidthZoom;
    ApplyZoom();
    UnhideControls(pv::ZOOMEDIMAGE);

    while (EventLoopHead()) {
        int LoopBreak = 0;
        int event = CurrentEvent();
        if (event == EventTimer) {
            std::int32_t now = Clock();
            if (ZoomDeadline != 0 && Past(ZoomDeadline, now)) {
                PostEvent(EventAccepted, pv::ZOOMPCTVAL);
                ZoomDeadline = 0;
            } else if (PageDeadline != 0 && Past(PageDeadline, now)) {
                PostEvent(EventAccepted, pv::VISIBLEPAGENUMBER);
                PageDeadline = 0;
            }
        }
        switch (CurrentField()) {
        case pv::PRINT:
            if (event == EventAccepted) {
                Response = 1;
                PostEvent(EventCloseWindow);
            }
            break;
        case pv::CLOSE:
            if (event == EventAccepted) PostEvent(EventCloseWindow);
            break;
        case pv::ZOOMPCTVAL:
            if (event == EventNewSelection) {
                ZoomDeadline = Later(Clock(), kSpinDelay);
                if (ZoomDeadline == 0) ZoomDeadline = 1;
            } else if (event == EventAccepted) {
                ZoomDeadline = 0;
                CurrentZoom = Decimal<3, 2>::ratio(ZOOMPCTVAL.scaled, 100);
                if (CurrentZoom.scaled > 250) CurrentZoom = Decimal<3, 2>::fromScaled(250);
                if (CurrentZoom.scaled < 25) CurrentZoom = Decimal<3, 2>::fromScaled(25);
                ApplyZoom();
            }
            break;
        case pv::VISIBLEPAGENUMBER:
            if (event == EventNewSelection) {
                PageDeadline = Later(Clock(), kSpinDelay);
                if (PageDeadline == 0) PageDeadline = 1;
            } else if (event == EventAccepted) {
                if (VISIBLEPAGENUMBER < 1) VISIBLEPAGENUMBER = 1;
                if (VISIBLEPAGENUMBER > Pages) VISIBLEPAGENUMBER = static_cast<std::int16_t>(Pages);
                DisplayControls(pv::VISIBLEPAGENUMBER, pv::VISIBLEPAGENUMBER);
                PageDeadline = 0;
                ShowPage();
            }
            break;
        case pv::FIRSTPAGE:
            if (event == EventAccepted) GoToPage(1);
            break;
        case pv::PREVPAGE:
            if (event == EventAccepted) GoToPage(VISIBLEPAGENUMBER - 1);
            break;
        case pv::NEXTPAGE:
            if (event == EventAccepted) GoToPage(VISIBLEPAGENUMBER + 1);
            break;
        case pv::LASTPAGE:
            if (event == EventAccepted) GoToPage(Pages);
            break;
        case pv::FULLWIDTH:
            if (event == EventAccepted) {
                MeasureFits();
                FitPage(FitWidthZoom);
            }
            break;
        case pv::FULLHEIGHT:
            if (event == EventAccepted) {
                MeasureFits();
                FitPage(FitHeightZoom);
            }
            break;
        default: break;
        }
        EventLoopTail(LoopBreak);
    }
    DisposeWindow(window);
    CallResponse = Response;
}
