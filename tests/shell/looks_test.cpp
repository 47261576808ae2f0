// The program reads as one: message boxes, dialogs and help in the face and size of its windows,
// words on dialog buttons without the style's generic pictures, F1 for the user guide, and the
// Beep sounds the timed message asks for.
#include "runtime/robot/robot.h"
#include "runtime/ui/dialogs.h"
#include "runtime/ui/help_window.h"
#include "runtime/ui/print_setup.h"
#include "runtime/ui/sound.h"
#include "runtime/ui/window.h"
#include "program/globals.h"
#include "shell/procedures.h"
#include "tests/shell/support.h"

#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace zrt;

// Looks through all top-level widgets on each call, so a null result means no help window is
// visible at that moment; a hidden one is passed over.
QWidget* HelpWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "zrtHelpWindow" && w->isVisible())
            return w;
    return nullptr;
}

class Looks : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitGlobalData();
        InstallStandardActions();
        ctx_ = robot_.start(Main);
        frame_ = robot_.frame();
        // QFontInfo gives the font really in use after matching, not the one asked for, so a
        // silent substitution shows up in the comparison.
        const QFontInfo face(frame_.window()->font());
        family_ = face.family();
        points_ = face.pointSize();
    }
    void TearDown() override
    {
        // Help is closed before Exit is chosen, and the wait keeps the next test from starting
        // while this Main still runs.
        CloseHelp();
        frame_.menu(-4);
        robot_.waitEnded(ctx_);
    }
    void expectWindowsFace(QWidget* w, const char* what)
    {
        const QFontInfo face(w->font());
        EXPECT_EQ(face.family().toStdString(), family_.toStdString()) << what;
        EXPECT_EQ(face.pointSize(), points_) << what;
    }

    // Declared before the robot, so it is destroyed after it: the settings folder outlives
    // everything the robot drives.
    shelltest::ConfigFolder config_;
    robot::Robot robot_;
    robot::WindowRef frame_;
    int ctx_ = 0;
    QString family_;
    int points_ = 0;
};

TEST_F(Looks, BoxesDialogsAndHelpTakeTheWindowsFaceAndButtonsShowNoPictures)
{
    // Pins the measure itself. Without it, boxes and frame could fall back to the same wrong font
    // and still agree.
    ASSERT_EQ(family_.toStdString(), "Liberation Sans");
    ASSERT_EQ(points_, 8);

    // The box is put up by a procedure of its own, which leaves the test free to inspect the box
    // and answer it.
    int asks = robot_.start([] { MessageBox("Keep it?", "Question", IconQuestion, ButtonYes | ButtonNo | ButtonCancel); });
    robot_.messageBox();
    QMessageBox* box = OpenMessageBoxes().front()->box;
    ASSERT_NE(box, nullptr);
    expectWindowsFace(box, "message box");
    const auto buttons = box->findChildren<QPushButton*>();
    // The count matters because the loop below would pass on an empty list.
    ASSERT_EQ(buttons.size(), 3);
    for (QPushButton* b : buttons) {
        EXPECT_TRUE(b->icon().isNull()) << b->text().toStdString() << " shows a picture";
        expectWindowsFace(b, "message box button");
    }
    robot_.messageBox().answer(ButtonNo);
    robot_.waitEnded(asks);

    frame_.menu(-3);  // Print Setup
    robot_.waitFor([] { return PrinterSetupDialog() != nullptr; }, "Print Setup");
    expectWindowsFace(PrinterSetupDialog(), "Print Setup");
    for (QPushButton* b : PrinterSetupDialog()->findChildren<QPushButton*>())
        EXPECT_TRUE(b->icon().isNull()) << b->text().toStdString() << " shows a picture";
    PrinterSetupDialog()->reject();
    // The dialog has to be gone before help opens, so the two checks do not mix.
    robot_.waitFor([] { return PrinterSetupDialog() == nullptr; }, "Print Setup to close");

    ShowHelp(HelpTopic::Contents);
    robot_.waitFor([] { return HelpWindow() != nullptr; }, "the help window");
    expectWindowsFace(HelpWindow(), "help");
}

TEST_F(Looks, F1OpensTheHelpContentsFromAnyWindow)
{
    // Shows that no page is left from before; otherwise the wait below could succeed without the
    // key.
    ASSERT_EQ(ShownHelpPage(), "");
    QWidget* target = frame_.window()->topWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    robot_.waitFor([] { return ShownHelpPage() == "index.html" && ShownHelpTab() == HelpTopic::Contents; },
                   "the help contents");
    EXPECT_FALSE(robot_.messageBoxOpen());

    // From the help window itself, after another page: back to the contents.
    ShowHelp(HelpTopic::HowToUse);
    // Waiting for the other page first makes the return to index.html proof that the second F1
    // worked.
    robot_.waitFor([] { return ShownHelpPage() == "usinghelp.html"; }, "help on help");
    QKeyEvent again(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(HelpWindow(), &again);
    robot_.waitFor([] { return ShownHelpPage() == "index.html"; }, "the help contents again");
}

TEST(Beep, SoundCodesOfTheTimedMessage)
{
    robot::Robot robot;
    struct Case { int code; const char* name; };
    // The last row is a code with no sound name: it gives an empty name, yet it must still count
    // as a beep.
    const Case cases[] = {
        {0x10, "dialog-error"}, {0x20, "dialog-question"}, {0x30, "dialog-warning"},
        {0x40, "dialog-information"}, {0, "bell"}, {0x99, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The counter runs on through the cases, so each one compares with its own starting value.
        const int before = robot.beeps();
        int ctx = robot.start([code = c.code] { Beep(code); });
        robot.waitEnded(ctx);
        EXPECT_EQ(robot.beeps(), before + 1) << "a sound counts as a beep";
        EXPECT_EQ(LastSound().code, c.code);
        EXPECT_EQ(LastSound().name, c.name);
    }
}

}  // namespace
