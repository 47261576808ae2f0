// Printer Setup: the dialog does not block, and only an accepted choice is kept for printing.
#include "runtime/ui/print_setup.h"
#include "tests/shell/support.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The copies field, as the user sees it in the dialog.
QSpinBox* Copies(QPrintDialog* d) { return d->findChild<QSpinBox*>(QStringLiteral("copies")); }

QPrintDialog* OpenDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QPrintDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

TEST(PrinterSetup, AcceptedChoiceIsKeptAndCancelledOneIsNot)
{
    shelltest::App();
    ASSERT_FALSE(zrt::PrinterIsSetUp());
    EXPECT_EQ(zrt::SetUpPrinter(), nullptr);

    std::optional<bool> answer;
    zrt::OpenPrinterSetup([&](bool chosen) { answer = chosen; });
    EXPECT_FALSE(answer) << "the dialog must not block its caller";
    ASSERT_TRUE(shelltest::WaitFor([] { return OpenDialog() != nullptr; }));
    ASSERT_NE(Copies(OpenDialog()), nullptr);
    Copies(OpenDialog())->setValue(3);
    OpenDialog()->accept();
    ASSERT_TRUE(shelltest::WaitFor([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    ASSERT_TRUE(zrt::PrinterIsSetUp());
    EXPECT_EQ(zrt::SetUpPrinter()->copyCount(), 3);

    // A second setup starts from the first choice; cancelling it keeps that choice.
    answer.reset();
    zrt::OpenPrinterSetup([&](bool chosen) { answer = chosen; });
    ASSERT_TRUE(shelltest::WaitFor([] { return OpenDialog() != nullptr; }));
    EXPECT_EQ(Copies(OpenDialog())->value(), 3);
    Copies(OpenDialog())->setValue(7);
    OpenDialog()->reject();
    ASSERT_TRUE(shelltest::WaitFor([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    EXPECT_EQ(zrt::SetUpPrinter()->copyCount(), 3);
}

}  // namespace
