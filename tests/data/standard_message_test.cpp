// The standard messages: what each one says and offers, and what follows it.
#include "data/standard_message.h"

#include "runtime/core/errors.h"
#include "runtime/robot/robot.h"
#include "runtime/ui/ui.h"

#include <gtest/gtest.h>

using namespace zrt;

namespace {

// One expected message: number, t1 and error go in, and the remaining fields are compared with
// what ComposeStandardMessage returns.
struct Row {
    int number;
    std::string t1;
    int error;  // the current error when the message is composed
    std::string title;
    std::string text;
    int icon;
    // A sum of button flags, such as Yes + No + Cancel; defaultButton is one of those offered.
    int buttons;
    int defaultButton;
    AfterMessage after;
    // Empty for messages after which the program goes on; filled for both EndsProgram and
    // EndsProgramOnNo.
    std::string halt;
};

TEST(StandardMessages, EachMessageHasItsTitleTextIconButtonsAndEnding)
{
    const int Q = IconQuestion, X = IconExclamation;
    const int OK = ButtonOK, Yes = ButtonYes, No = ButtonNo, Retry = ButtonRetry, Cancel = ButtonCancel;
    const auto R = AfterMessage::Returns, End = AfterMessage::EndsProgram;
    // Some rows pin down a choice made from the input. Trailing blanks in t1 are dropped, so
    // "PEOPLE   " reads as "PEOPLE". Message 15 with error 0 reports a change by another station
    // and leaves t1 out, while with error 33 it quotes the error and gives t1 as the probable
    // cause. Message 29 speaks of the end of the file for "Down" and of its beginning for "Up" and
    // even "sideways".
    const Row rows[] = {
        {1, "PEOPLE   ", 47, "Invalid File", "Error: (Invalid Record Declaration (47)) accessing PEOPLE.  Press OK to end this application.", X, OK, OK, End, "Invalid File!"},
        {2, "PEOPLE", 46, "Invalid Key", "PEOPLE key file is invalid.  Do you want to rebuild the key?", Q, Yes + No, Yes, AfterMessage::EndsProgramOnNo, "Invalid Key!"},
        {3, "NOTES", 40, "Key Rebuild Error", "Error: (Creates Duplicate Key (40)) repairing key for NOTES.  Press OK to end this application.", X, OK, OK, End, "Error Rebuilding Key!"},
        {4, "PHONEBK", 5, "File Creation Error", "Error: (Access Denied (5)) creating PHONEBK.  Press OK to end this application.", X, OK, OK, End, "File Creation Error!"},
        {5, "PHONEBK", 2, "File Creation Error", "Error: (File Not Found (2)) opening created file:PHONEBK.  Press OK to end this application.", X, OK, OK, End, "File Creation Error!"},
        {14, "", 40, "Record Insert Error", "An error was experienced during the update of record.  Error: Creates Duplicate Key (40).", X, OK, OK, R, ""},
        {15, "People", 0, "Update Operation Error", "This record was changed by another station.", X, OK, OK, R, ""},
        {15, "Record Changed/Deleted by Another Station", 33, "Update Operation Error", "An error (Record Not Available (33)) was experienced when attempting to update a record from the file.  Probable Cause: Record Changed/Deleted by Another Station.", X, OK, OK, R, ""},
        {16, "", 0, "Record Update Error", "An error was experienced changing this record.  Do you want to try to save again?", X, Yes + No + Cancel, Cancel, R, ""},
        {17, "People ", 33, "Delete Operation Error", "An error (Record Not Available (33)) was experienced when attempting to delete a record from the file People.", X, OK, OK, R, ""},
        {18, "", 0, "Record Update Error", "An error was experienced deleting this record.  Do you want to try to save again?", X, Yes + No + Cancel, Cancel, R, ""},
        {24, "System ID Key", 0, "Duplicate Key Error", "Adding this record creates a duplicate entry for the key:System ID Key", X, OK, OK, R, ""},
        {25, "", 40, "Auto Increment Error", "Attempts to automatically number this record have failed.  Error: Creates Duplicate Key (40).", X, Retry + Cancel, Cancel, R, ""},
        {26, "VAULTMAP.TXT", 2, "File Load Error", "VAULTMAP.TXT File Load Error.  Error: File Not Found (2).", X, OK, OK, R, ""},
        {27, "VAULTMAP.TXT", 0, "Cancel Request", "Are you certain you want to stop loading VAULTMAP.TXT?", Q, OK + Cancel, Cancel, R, ""},
        {28, "VAULTMAP.TXT", 0, "File Load Error", "VAULTMAP.TXT File Load Error.  The file you've requested contains no text.", X, OK, OK, R, ""},
        {29, "Down", 0, "End of File Error", "The end of the viewed file was encountered.  Do you want to start again from the beginning?", Q, Yes + No, Yes, R, ""},
        {29, "Up", 0, "Beginning of File Error", "The beginning of the viewed file was encountered.  Do you want to start again from the end of the file?", Q, Yes + No, Yes, R, ""},
        {29, "sideways", 0, "Beginning of File Error", "The beginning of the viewed file was encountered.  Do you want to start again from the end of the file?", Q, Yes + No, Yes, R, ""},
        {30, "PEOPLE", 5, "File Access Error", "File (PEOPLE) could not be opened.  Error: Access Denied (5).", X, OK, OK, R, ""},
        {32, "", 0, "Confirm Delete", "You've selected to delete the highlighted record.  Press OK to confirm deletion of this record.", Q, OK + Cancel, Cancel, R, ""},
        {33, "", 0, "Update Cancelled", "Do you want to save the changes to this record?", Q, Yes + No + Cancel, No, R, ""},
    };
    for (const Row& r : rows) {
        // Messages 15 and 29 occur more than once, so t1 is part of the trace.
        SCOPED_TRACE("message " + std::to_string(r.number) + " " + r.t1);
        // Many texts quote the current error, so it has to be set before composing; 47 gives
        // "(Invalid Record Declaration (47))" in message 1.
        SetLastError(r.error);
        auto m = ComposeStandardMessage(r.number, r.t1);
        EXPECT_EQ(m.title, r.title);
        EXPECT_EQ(m.text, r.text);
        EXPECT_EQ(m.icon, r.icon);
        EXPECT_EQ(m.buttons, r.buttons);
        EXPECT_EQ(m.defaultButton, r.defaultButton);
        EXPECT_EQ(m.after, r.after);
        EXPECT_EQ(m.haltText, r.halt);
    }
    ClearLastError();
}

TEST(StandardMessages, TheErrorDescriptionShowsTheDriversOwnTextAndIsCutAt150)
{
    // Blanks after the text and after the code are trimmed before the two are joined as "text
    // (code)".
    SetDriverError("disk I/O error   ", "778  ");
    EXPECT_EQ(ErrorDescription(), "disk I/O error (778)");
    EXPECT_EQ(ComposeStandardMessage(30, "NOTES").text, "File (NOTES) could not be opened.  Error: disk I/O error (778).");

    // 200 characters plus the code exceed the limit, so the cut keeps 150 x and the code is lost.
    SetDriverError(std::string(200, 'x'), "1");
    EXPECT_EQ(ErrorDescription(), std::string(150, 'x'));
    // "é" takes two bytes in UTF-8, here the 150th and 151st, so a cut at 150 would split it; the
    // result stops at 149 instead.
    SetDriverError(std::string(149, 'x') + "é and more", "1");  // never half a character
    EXPECT_EQ(ErrorDescription(), std::string(149, 'x'));
    ClearLastError();
}

TEST(StandardMessages, ShowingReturnsTheChosenButton)
{
    robot::Robot robot;
    int answer = 0;
    // StandardMessage does not return until it is answered, so it runs in a context of its own
    // while the test plays the user.
    int ctx = robot.start([&] {
        SetLastError(40);
        answer = StandardMessage(16);
    });
    auto box = robot.messageBox();
    EXPECT_EQ(box.title(), "Record Update Error");
    EXPECT_EQ(box.icon(), IconExclamation);
    EXPECT_EQ(box.defaultButton(), ButtonCancel);
    // No is neither the default, Cancel, nor the initial 0, so the value checked below has to come
    // from this choice.
    box.answer(ButtonNo);
    // The other context writes answer, so it is read after that context has ended.
    robot.waitEnded(ctx);
    EXPECT_EQ(answer, ButtonNo);

    // answer still holds ButtonNo, so finding ButtonYes below shows that the second call delivered
    // its own result.
    ctx = robot.start([&] { answer = StandardMessage(29, "Down"); });
    robot.messageBox().answer(ButtonYes);
    robot.waitEnded(ctx);
    EXPECT_EQ(answer, ButtonYes);
}

}  // namespace
