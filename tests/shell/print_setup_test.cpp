// Printer Setup chooses a printer and its page set-up and confirms with OK; it is not a print
// dialog. The dialog does not block, and only an accepted choice is kept for printing.
#include "runtime/ui/print_setup.h"
#include "tests/shell/support.h"

#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Asks for the dialog afresh on each call, so a pointer from an earlier dialog is not carried over
// to the next. Null means either that no dialog is up or that it has no child with both this
// object name and this type.
template <class T>
T* Part(const char* name)
{
    QDialog* d = zrt::PrinterSetupDialog();
    return d ? d->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

QStringList ButtonTexts(QWidget* w)
{
    // The '&' that marks a button's shortcut letter is taken out, so "&OK" compares equal to "OK".
    // text() returns a copy, so the button keeps its label.
    QStringList texts;
    for (auto* b : w->findChildren<QPushButton*>())
        texts << b->text().remove('&');
    return texts;
}

// Finds the paper by the page size id stored with each item, not by the text shown, so wording and
// order of the list do not matter. ASSERT_NE and FAIL leave only this helper; the calling test
// runs on after a failure.
void ChoosePaper(QPageSize::PageSizeId id)
{
    auto* sizes = Part<QComboBox>("paperSize");
    ASSERT_NE(sizes, nullptr);
    for (int i = 0; i < sizes->count(); ++i)
        if (sizes->itemData(i).value<QPageSize>().id() == id) {
            sizes->setCurrentIndex(i);
            return;
        }
    FAIL() << "no such paper offered";
}

class PrinterSetup : public ::testing::Test {
protected:
    void SetUp() override { shelltest::App(); }
    void open()
    {
        // Without this, the answer of an earlier round would still be there and finish() would not
        // wait for the new one.
        answer_.reset();
        zrt::OpenPrinterSetup([this](bool chosen) { answer_ = chosen; });
        // Tests whether there is an answer at all, not whether it is false: an early Cancel would
        // fail here too.
        EXPECT_FALSE(answer_) << "the dialog must not block its caller";
        // The dialog may come up only once the event loop runs, so nothing may look for its parts
        // before this wait is over.
        ASSERT_TRUE(shelltest::WaitFor([] { return zrt::PrinterSetupDialog() != nullptr; }));
    }
    // Ends the dialog as a user would, by the button's label, then waits for the callback given in
    // open(). If no button has that label, nothing is clicked and the wait runs out, which fails
    // the test.
    void finish(bool ok)
    {
        QDialog* d = zrt::PrinterSetupDialog();
        for (auto* b : d->findChildren<QPushButton*>())
            if (b->text().remove('&') == (ok ? "OK" : "Cancel"))
                b->click();
        ASSERT_TRUE(shelltest::WaitFor([&] { return answer_.has_value(); }));
        EXPECT_EQ(*answer_, ok);
    }
    // Empty while the dialog is undecided, then true for OK or false for Cancel. The callback
    // writes it through the fixture, so a test must call finish() before it ends.
    std::optional<bool> answer_;
};

// Nothing in it belongs to printing a document: its confirm button is OK, and there is no copy
// count, page range or collation; what it offers is the printer and the paper.
TEST_F(PrinterSetup, IsASetUpNotAPrintDialog)
{
    open();
    QDialog* d = zrt::PrinterSetupDialog();
    EXPECT_EQ(d->windowTitle(), "Print Setup");
    const QStringList buttons = ButtonTexts(d);
    EXPECT_TRUE(buttons.contains("OK")) << buttons.join(", ").toStdString();
    EXPECT_TRUE(buttons.contains("Cancel"));
    EXPECT_FALSE(buttons.contains("Print")) << buttons.join(", ").toStdString();
    // QDoubleSpinBox does not derive from QSpinBox, so the four margin fields checked below are
    // not caught by this.
    EXPECT_TRUE(d->findChildren<QSpinBox*>().isEmpty()) << "a copy count or page range";
    for (const char* part : {"copies", "collate", "printRange", "from", "to"})
        EXPECT_EQ(d->findChild<QWidget*>(QString::fromLatin1(part)), nullptr) << part;
    auto* printers = Part<QComboBox>("printer");
    ASSERT_NE(printers, nullptr);
    EXPECT_NE(printers->findText("PDF file"), -1);
    EXPECT_NE(Part<QComboBox>("paperSize"), nullptr);
    EXPECT_NE(Part<QRadioButton>("portrait"), nullptr);
    EXPECT_NE(Part<QRadioButton>("landscape"), nullptr);

    for (const char* margin : {"leftMargin", "rightMargin", "topMargin", "bottomMargin"})
        EXPECT_NE(Part<QDoubleSpinBox>(margin), nullptr) << margin;
    // Cancel closes the dialog, so that the next test does not meet one still open.
    finish(false);
}

TEST_F(PrinterSetup, AcceptedChoiceIsKeptForTheRunAndACancelledOneIsNot)
{
    QTemporaryDir folder;
    // The file is only named here; the test compares the path and prints nothing to it.
    const QString pdf = folder.filePath("rolodex.pdf");
    open();
    auto* printers = Part<QComboBox>("printer");
    printers->setCurrentIndex(printers->findText("PDF file"));
    Part<QLineEdit>("file")->setText(pdf);
    ChoosePaper(QPageSize::A5);
    Part<QRadioButton>("landscape")->setChecked(true);
    Part<QDoubleSpinBox>("leftMargin")->setValue(1.5);  // millimetres or inches, as the locale measures
    finish(true);

    ASSERT_TRUE(zrt::PrinterIsSetUp());
    EXPECT_EQ(zrt::SetUpPrinterName(), "") << "a PDF file has no printer name";
    EXPECT_EQ(zrt::SetUpOutputFile(), pdf.toStdString());
    QPrinter* chosen = zrt::SetUpPrinter();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(chosen->pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(chosen->pageLayout().orientation(), QPageLayout::Landscape);
    // Brings the typed margin to millimetres: 1.5 stays 1.5 in a metric locale and becomes 1.5 *
    // 25.4 = 38.1 in others. The 0.1 tolerance leaves room for rounding between units.
    const double perUnit = QLocale().measurementSystem() == QLocale::MetricSystem ? 1.0 : 25.4;
    EXPECT_NEAR(chosen->pageLayout().margins(QPageLayout::Millimeter).left(), 1.5 * perUnit, 0.1);

    // The next setup starts from that choice; cancelling what it changed keeps the choice.
    open();
    EXPECT_EQ(Part<QComboBox>("printer")->currentText(), "PDF file");
    EXPECT_EQ(Part<QLineEdit>("file")->text(), pdf);
    EXPECT_EQ(Part<QComboBox>("paperSize")->currentData().value<QPageSize>().id(), QPageSize::A5);
    EXPECT_TRUE(Part<QRadioButton>("landscape")->isChecked());
    EXPECT_NEAR(Part<QDoubleSpinBox>("leftMargin")->value(), 1.5, 0.01);
    Part<QRadioButton>("portrait")->setChecked(true);
    // Two values now differ from the accepted ones, the orientation and the file. Both are checked
    // after Cancel, so a dialog that wrote its fields straight into the kept set-up would be
    // noticed.
    Part<QLineEdit>("file")->setText(folder.filePath("other.pdf"));
    finish(false);
    EXPECT_EQ(zrt::SetUpOutputFile(), pdf.toStdString());
    EXPECT_EQ(zrt::SetUpPrinter()->pageLayout().orientation(), QPageLayout::Landscape);
}

}  // namespace
