#pragma once
// Every procedure that another folder starts or calls. Procedures in different folders reach each
// other only through these declarations, so a browse can call a form without including it, and the
// folders stay stacked: shell on top; browse, forms, reports and tools beside each other; data and
// this program layer below them.
//
// A called procedure runs in its caller's execution context (the caller waits); a started one runs
// in a context of its own (StartProcedure). Requests travel in CallRequest, answers in CallResponse
// (program/globals.h).
#include "runtime/core/queue.h"

#include <cstdint>
#include <optional>
#include <string>

// ---- browse/: started (PeoView from the menu, TelView from the people form) or called as lookups
void PeoView();
void PbkView();  // CallRequest 4: select mode (a lookup), the chosen phone book in the PHONEBK buffer
void TelView();  // the telephones of the person in the PEOPLE buffer, following that buffer
void NtsView();  // the notes of GLO.OWNERFILE / GLO.OWNERSYSID under the title GLO.OWNERTITLE

// ---- forms/: called by their browse with CallRequest 1 insert, 2 change, 3 delete
void PeoEdit();
void TelEdit();
void PbkEdit();
void NtsEdit();

// ---- reports/
void PeoReport();  // called from the menu
// Shows the pages whose file names the queue holds (one 80-character text per entry, first page
// first; the entries are read, never changed). CallResponse: 1 print, 2 closed without printing.
void ReportPreview(zrt::QueueBase& previewQueue);

// ---- tools/
void ViewTextFile();  // started; shows GLO.VIEWFILE under the title GLO.VIEWTITLE
// Called: the calendar opened on `date` (0: today's month); returns the day pressed, or the
// starting date (today for 0) on Cancel.
std::int32_t DateSelect(std::int32_t date);
// Called: a message that closes itself after `duration` hundredths of a second (default 1000)
// under `title` (default "Timed Message"); 1 when the user pressed its button in time, else 0.
std::int32_t TimedMessage(const std::string& text, std::optional<std::string> title = std::nullopt,
                          std::optional<std::int32_t> duration = std::nullopt);
void DemoDate();      // started from the menu
void DemoTimeMsg();   // started from the menu
void DemoMsgBox();    // started from the menu
void GraphicsView();  // started from the menu
void HelpAbout();     // called from the menu
