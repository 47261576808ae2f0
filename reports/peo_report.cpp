// PeoReport: every person in name order, each followed by his or her telephones, 25 persons per
// timer tick behind a progress window, then the preview; printed only when the preview says so.
#include "data/records.h"
#include "data/use_files.h"
#include "program/controls.h"
#include "program/globals.h"
#include "program/procedures.h"
#include "program/skeleton.h"
#include "runtime/core/dates.h"
#include "runtime/core/decimal.h"
#include "runtime/core/pictures.h"
#include "runtime/core/queue.h"
#include "runtime/report/report.h"

using namespace zrt;

namespace {

namespace progress = ctl::PEOREPORT_PROGRESSWINDOW;

// The report's detail bands, by number.
enum Detail { PersonBand = 1, TelephoneBand = 2, PhonesHeadingBand = 3, PhonesEndBand = 4 };

// One entry per report page. ReportPreview takes the first field of an entry as the text of its
// page image, so the file must stay first.
struct PreviewEntry {
    FixedString<80> file;
};

}  // namespace

void PeoReport()
{
    std::int32_t RPTDATE = 0, RPTTIME = 0;
    FixedString<25> FULLNAME;
    std::int32_t PeopleTotal = 0;
    const std::int32_t PeoplePerTick = 25;
    std::int32_t PeopleDone = 0;
    Decimal<5, 1> PercentDone;
    // True only between a person's first telephone and the end band; it must be false again before
    // the next person.
    bool PhonesHeaderPrinted = false;
    Queue<PreviewEntry> PreviewQueue([](PreviewEntry& e) { return Fields{Var(e.file)}; });
    // Set once the last person has been printed or the run was given up, so that a timer tick
    // already on its way before the close event cannot print the last person a second time.
    bool Finished = false;

    // The bands print from these variables and record fields, so each has to hold its value before
    // its PrintBand call.
    Report report(ctl::PEOREPORT_REPORT::Module, ctl::PEOREPORT_REPORT::Label,
                  {{"?LCL:RPTDATE", Var(RPTDATE)}, {"?LCL:RPTTIME", Var(RPTTIME)}, {"?LCL:FULLNAME", Var(FULLNAME)},
                   {"?PEO:COMPANY", Var(PEO.COMPANY)}, {"?PEO:POSITION", Var(PEO.POSITION)},
                   {"?TEL:LOCATION", Var(TEL.LOCATION)}, {"?TEL:AREA", Var(TEL.AREA)}, {"?TEL:PHONE", Var(TEL.PHONE)}});
    Procedure proc("PeoReport");
    proc.KeepsGeometry = false;
    proc.Window = OpenWindow(progress::Module, progress::Label);

    RunProcedure(proc, [&] {
        RPTDATE = Today();
        RPTTIME = Clock();
        proc.EnterProtocol();
        UseDataFiles(proc, {&PEOPLE, &TELEPHONE});

        PeopleTotal = RecordCount(PEOPLE);
        PeopleDone = 0;
        PercentDone = Decimal<5, 1>();

        proc.ShowWindow();
        // The bar's width is the whole percentage itself, so it grows from 0 to 100.
        SetProperty(progress::PROGRESS_THERMOMETER, PropWidth, 0);
        SetProperty(progress::PROGRESS_PCTTEXT, PropText, "0.0% Completed");
        SetProperty(0, PropText, "Generating Report");
        SetProperty(progress::PROGRESS_USERSTRING, PropText, "Printing Rolodex");
        SendToDriver(PEOPLE, "QUICKSCAN=on");

        // Answers through OwnResponse: 1 when the next person is in PEO, 2 at the end of the file
        // or on a read error. The callers must turn that into the procedure's own answer before
        // they leave.
        auto ReadNextPerson = [&] {
            proc.OwnResponse = 2;
            NextRecord(PEOPLE);
            if (LastError() != 0) return;
            ++PeopleDone;
            // scaled counts tenths, so 1000 is 100.0 and the display is left alone from there on.
            // With 50 of 300 persons read, 5000 / 300 is kept as 16.7; the text shows that and the
            // bar gets 16.
            if (PercentDone.scaled < 1000) {
                // Divided first and kept with one place; persons added meanwhile stop it at 100.
                PercentDone = Decimal<5, 1>::ratio(std::int64_t(PeopleDone) * 100, PeopleTotal > 0 ? PeopleTotal : 1);
                if (PercentDone.scaled > 1000) PercentDone = Decimal<5, 1>(100);
                SetProperty(progress::PROGRESS_THERMOMETER, PropWidth, int(PercentDone.whole(Rounding::TowardZero)));
                SetProperty(progress::PROGRESS_PCTTEXT, PropText, Format(Var(PercentDone), "N5.1") + "% Completed");
                DisplayControls(0, 0);
            }
            proc.OwnResponse = 1;
        };

        // Posting only queues the close, so the loop may still deliver other events first;
        // Finished keeps a timer tick among them from printing.
        auto Close = [&] {
            Finished = true;
            PostEvent(EventCloseWindow);
        };

        while (EventLoopHead()) {
            int LoopBreak = 0;
            switch (CurrentEvent()) {
            case EventOpenWindow:
                if (proc.WindowIsReady) break;
                proc.WindowIsReady = true;
                // The order must be set before the first read. That read happens here, so with no
                // person at all the report is never opened and the preview is skipped.
                SetKeyOrder(PEO_NAMEKEY);
                ReadNextPerson();
                if (proc.OwnResponse != 1) {
                    proc.OwnResponse = 2;
                    Close();
                    break;
                }
                OpenReport(report);
                SetReportProperty(report, PropPreviewQueue, PreviewQueue);
                break;
            case EventTimer:
                if (Finished || !proc.WindowIsReady) break;
                // Leaving after 25 persons lets the event loop handle Cancel and repainting: 60
                // persons take ticks of 25, 25 and 10.
                for (int n = 0; n < PeoplePerTick; ++n) {
                    // PEO already holds an unprinted person, read at opening or at the end of the
                    // previous pass.
                    FULLNAME = PEO.FIRSTNAME.str() + " " + PEO.LASTNAME.str();
                    PrintBand(report, PersonBand);

                    // Clearing first leaves no values of an earlier telephone in the starting key.
                    // The key only sets where reading begins, so the loop also compares ROLSYSID
                    // to stop at the next person's telephones.
                    ClearValue(TELEPHONE);
                    TEL.ROLSYSID = static_cast<std::int32_t>(PEO.ROLSYSID);
                    SetKeyValue(TEL_SYSIDKEY);
                    for (NextRecord(TELEPHONE); LastError() == 0 && TEL.ROLSYSID == PEO.ROLSYSID; NextRecord(TELEPHONE)) {
                        // The heading waits for a first telephone, so a person without any gets
                        // neither heading nor end band.
                        if (!PhonesHeaderPrinted) {
                            PrintBand(report, PhonesHeadingBand);
                            PhonesHeaderPrinted = true;
                        }
                        PrintBand(report, TelephoneBand);
                    }
                    if (PhonesHeaderPrinted) {
                        PrintBand(report, PhonesEndBand);
                        PhonesHeaderPrinted = false;
                    }

                    ReadNextPerson();
                    if (proc.OwnResponse == 1) {
                        // Back to 2 while persons remain, so a window closed between ticks counts
                        // as given up.
                        proc.OwnResponse = 2;
                        continue;
                    }
                    // The failed read means everyone is printed; 1 now stands for a complete run
                    // and lets the preview follow.
                    proc.OwnResponse = 1;
                    Close();
                    break;
                }
                break;
            default: break;
            }
            // Checked after the switch, so a Cancel accepted before the window has closed
            // overrides even a completed run.
            if (CurrentField() == progress::PROGRESS_CANCEL && CurrentEvent() == EventAccepted) {
                proc.OwnResponse = 2;
                Close();
            }
            EventLoopTail(LoopBreak);
        }

        SendToDriver(PEOPLE, "QUICKSCAN=off");
        if (proc.OwnResponse == 1) {
            EndReportPage(report);
            ReportPreview(PreviewQueue);
            // ReportPreview leaves 1 in CallResponse only for Print. The property has to be set
            // before CloseReport, which acts on it.
            if (CallResponse == 1) SetReportProperty(report, PropPrintOnClose, 1);
        }
        CloseReport(report);
        QueueFree(PreviewQueue);
    });
}
