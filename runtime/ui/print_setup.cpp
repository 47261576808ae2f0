#include "runtime/ui/print_setup.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>

namespace zrt {

namespace {

struct Setup {
    // The dialog edits `draft`; only an accepted dialog makes it the printer later printing uses.
    std::unique_ptr<QPrinter> draft;
    std::unique_ptr<QPrinter> chosen;
    QPointer<QPrintDialog> dialog;
};

void forget();

Setup& setup()
{
    static Setup s;
    static bool once = [] { qAddPostRoutine(forget); return true; }();
    (void)once;
    return s;
}

// Printers hold print-system resources that must go before the application object does.
void forget()
{
    Setup& s = setup();
    s.chosen.reset();
    s.draft.reset();
}

QWidget* frameWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    return nullptr;
}

// QPrinter cannot be copied; carry over what the dialog lets the user choose.
void copySettings(const QPrinter& from, QPrinter& to)
{
    to.setPrinterName(from.printerName());
    to.setOutputFormat(from.outputFormat());
    to.setOutputFileName(from.outputFileName());
    to.setPageLayout(from.pageLayout());
    to.setCopyCount(from.copyCount());
    to.setCollateCopies(from.collateCopies());
    to.setDuplex(from.duplex());
    to.setColorMode(from.colorMode());
    to.setResolution(from.resolution());
}

}  // namespace

void OpenPrinterSetup(std::function<void(bool)> done)
{
    Setup& s = setup();
    if (s.dialog) {
        s.dialog->raise();
        s.dialog->activateWindow();
        return;
    }
    s.draft = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (s.chosen)
        copySettings(*s.chosen, *s.draft);
    auto* dialog = new QPrintDialog(s.draft.get(), frameWindow());
    dialog->setWindowTitle(QStringLiteral("Print Setup"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Setting up is not printing: there is no page range or selection to choose here.
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog->setWindowModality(Qt::ApplicationModal);
    QObject::connect(dialog, &QDialog::finished, dialog, [done](int result) {
        Setup& s = setup();
        s.dialog = nullptr;  // the closed dialog is deleted later; a new setup must not find it
        bool accepted = result == QDialog::Accepted;
        if (accepted) {
            if (!s.chosen)
                s.chosen = std::make_unique<QPrinter>(QPrinter::HighResolution);
            copySettings(*s.draft, *s.chosen);
        }
        if (done)
            done(accepted);
    });
    s.dialog = dialog;
    dialog->open();
}

bool PrinterIsSetUp() { return setup().chosen != nullptr; }

std::string SetUpPrinterName()
{
    const Setup& s = setup();
    if (!s.chosen || s.chosen->outputFormat() == QPrinter::PdfFormat)
        return {};
    return s.chosen->printerName().toStdString();
}

std::string SetUpOutputFile()
{
    const Setup& s = setup();
    return s.chosen ? s.chosen->outputFileName().toStdString() : std::string();
}

QPrinter* SetUpPrinter() { return setup().chosen.get(); }

}  // namespace zrt
