#pragma once
// Printer Setup: which printer later printing goes to, and its page set-up (paper, orientation,
// margins), confirmed with OK. Setting up is not printing: no copies, page range or collation.
//
// The dialog opens without blocking (the calling context goes on; the dialog is modal to the
// application, so nothing else takes input meanwhile). Its choice stays for the rest of the run;
// each new setup starts from the previous one. Besides the installed printers it offers a PDF
// file. Until a printer has been chosen, printing code should print to a PDF file.
#include <functional>
#include <string>

class QDialog;
class QPrinter;

namespace zrt {

// Opens the printer dialog. `done` (optional) runs when the dialog closes, with true when a
// printer was chosen.
void OpenPrinterSetup(std::function<void(bool chosen)> done = {});

bool PrinterIsSetUp();             // a choice has been made in Printer Setup
std::string SetUpPrinterName();    // its name ("" until then, or when it prints to a file)
std::string SetUpOutputFile();     // when the choice is "print to file": that file

// For the printing code: the printer as set up, or nullptr when none was chosen yet.
// The object stays owned here and lives until the program ends.
QPrinter* SetUpPrinter();

// The Printer Setup dialog while it is open, else nullptr (tests and the gallery). Its widgets by
// object name: "printer" (the choice of printer), "file" (the PDF file's name), "paperSize",
// "portrait", "landscape", "leftMargin", "rightMargin", "topMargin", "bottomMargin".
QDialog* PrinterSetupDialog();

}  // namespace zrt
