/*
 * Turns a message number and the current error into a complete description of a message box, and
 * shows it. ComposeStandardMessage picks a row by number and fills in the error text and the
 * caller's T1; ShowStandardMessage displays the result and then returns the answer or halts, as
 * the row's `after` says. StandardMessage does both at once, which suits callers with no
 * transaction to end in between. The composed value holds its own texts, so later calls may change
 * the current error without altering it.
 */
#include "data/standard_message.h"

#include "runtime/core/errors.h"
#include "runtime/core/text.h"
#include "runtime/ui/ui.h"

namespace {

constexpr std::size_t kDescriptionLength = 150;

std::string Trim(const std::string& s) { return std::string(zrt::TrimRight(s)); }

// Leaves `after` at Returns; a message that may end the program has it set afterwards.
StandardMessageText Row(int number, const char* title, int icon, int buttons, int defaultButton, std::string text)
{
    StandardMessageText m;
    m.number = number;
    m.title = title;
    m.icon = icon;
    m.buttons = buttons;
    m.defaultButton = defaultButton;
    m.text = std::move(text);
    return m;
}

// Turns a row into one that halts once the user has answered, with `haltText` handed to
// HaltProgram.
StandardMessageText Ending(StandardMessageText m, const char* haltText)
{
    m.after = AfterMessage::EndsProgram;
    m.haltText = haltText;
    return m;
}

}  // namespace

std::string ErrorDescription()
{
    int code = zrt::LastError();
    // ErrDriver is only a general code, so the driver's own text and code are given in its place.
    std::string e = code == zrt::ErrDriver
                        ? Trim(zrt::DriverErrorText()) + " (" + Trim(zrt::DriverErrorCode()) + ")"
                        : Trim(zrt::ErrorText(code)) + " (" + std::to_string(code) + ")";
    // The cut may fall just behind a blank, hence the second trim.
    e.resize(zrt::Utf8FitLength(e, kDescriptionLength));
    return Trim(e);
}

StandardMessageText ComposeStandardMessage(int number, const std::string& t1, const std::string&,
                                           const std::string&, const std::string&)
{
    using namespace zrt;
    // The description comes first, so it tells of the error the caller has just met.
    const std::string E = ErrorDescription();
    const std::string T1 = Trim(t1);
    // Buttons are added up to form the set on offer, while the default is a single one of them:
    // Yes + No with default Yes.
    const int OK = ButtonOK, Yes = ButtonYes, No = ButtonNo, Retry = ButtonRetry, Cancel = ButtonCancel;
    const int Stop = IconExclamation, Ask = IconQuestion;
    const std::string toEnd = ".  Press OK to end this application.";
    switch (number) {
    case 1: return Ending(Row(1, "Invalid File", Stop, OK, OK, "Error: (" + E + ") accessing " + T1 + toEnd), "Invalid File!");
    case 2: {
        // Does not go through Ending, because a Yes must come back to the caller, who then
        // rebuilds the keys.
        auto m = Row(2, "Invalid Key", Ask, Yes + No, Yes, T1 + " key file is invalid.  Do you want to rebuild the key?");
        m.after = AfterMessage::EndsProgramOnNo;
        m.haltText = "Invalid Key!";
        return m;
    }
    case 3: return Ending(Row(3, "Key Rebuild Error", Stop, OK, OK, "Error: (" + E + ") repairing key for " + T1 + toEnd),
                          "Error Rebuilding Key!");
    case 4: return Ending(Row(4, "File Creation Error", Stop, OK, OK, "Error: (" + E + ") creating " + T1 + toEnd),
                          "File Creation Error!");
    case 5: return Ending(Row(5, "File Creation Error", Stop, OK, OK,
                              "Error: (" + E + ") opening created file:" + T1 + toEnd), "File Creation Error!");
    case 14: return Row(14, "Record Insert Error", Stop, OK, OK,
                        "An error was experienced during the update of record.  Error: " + E + ".");
    // No current error means that the record was read again without trouble but differs from the
    // snapshot, as in UpdateRecord; T1 is then left out. With an error, T1 gives the probable
    // cause.
    case 15: return Row(15, "Update Operation Error", Stop, OK, OK,
                        LastError() == 0 ? "This record was changed by another station."
                                         : "An error (" + E + ") was experienced when attempting to update a record "
                                           "from the file.  Probable Cause: " + T1 + ".");
    case 16: return Row(16, "Record Update Error", Stop, Yes + No + Cancel, Cancel,
                        "An error was experienced changing this record.  Do you want to try to save again?");
    case 17: return Row(17, "Delete Operation Error", Stop, OK, OK,
                        "An error (" + E + ") was experienced when attempting to delete a record from the file " + T1 + ".");
    case 18: return Row(18, "Record Update Error", Stop, Yes + No + Cancel, Cancel,
                        "An error was experienced deleting this record.  Do you want to try to save again?");
    case 24: return Row(24, "Duplicate Key Error", Stop, OK, OK, "Adding this record creates a duplicate entry for the key:" + T1);
    case 25: return Row(25, "Auto Increment Error", Stop, Retry + Cancel, Cancel,
                        "Attempts to automatically number this record have failed.  Error: " + E + ".");
    case 26: return Row(26, "File Load Error", Stop, OK, OK, T1 + " File Load Error.  Error: " + E + ".");
    case 27: return Row(27, "Cancel Request", Ask, OK + Cancel, Cancel, "Are you certain you want to stop loading " + T1 + "?");
    case 28: return Row(28, "File Load Error", Stop, OK, OK,
                        T1 + " File Load Error.  The file you've requested contains no text.");
    // T1 is a direction here, not a name: exactly "Down" asks about the end of the file, and other
    // values ask about its beginning.
    case 29:
        if (T1 == "Down")
            return Row(29, "End of File Error", Ask, Yes + No, Yes,
                       "The end of the viewed file was encountered.  Do you want to start again from the beginning?");
        return Row(29, "Beginning of File Error", Ask, Yes + No, Yes,
                   "The beginning of the viewed file was encountered.  Do you want to start again from the end of the file?");
    case 30: return Row(30, "File Access Error", Stop, OK, OK, "File (" + T1 + ") could not be opened.  Error: " + E + ".");
    // Cancel is the default, so confirming the box without choosing keeps the record.
    case 32: return Row(32, "Confirm Delete", Ask, OK + Cancel, Cancel,
                        "You've selected to delete the highlighted record.  Press OK to confirm deletion of this record.");
    case 33: return Row(33, "Update Cancelled", Ask, Yes + No + Cancel, No, "Do you want to save the changes to this record?");
    // Number 0 marks the empty message, which ShowStandardMessage passes over, returning 0 without
    // a box.
    default: return {};
    }
}

int ShowStandardMessage(const StandardMessageText& m)
{
    if (m.number == 0) return 0;
    int answer = zrt::MessageBox(m.text, m.title, m.icon, m.buttons, m.defaultButton);
    switch (m.after) {
    // Has no break: this case relies on HaltProgram not returning, or it would run on into the
    // test for Yes.
    case AfterMessage::EndsProgram: zrt::HaltProgram(m.haltText);
    case AfterMessage::EndsProgramOnNo:
        // An answer other than Yes halts, so OpenDataFile can go straight on to the rebuild when
        // this returns.
        if (answer != zrt::ButtonYes) zrt::HaltProgram(m.haltText);
        return zrt::ButtonYes;
    case AfterMessage::Returns: break;
    }
    return answer;
}

int StandardMessage(int number, const std::string& t1, const std::string& t2, const std::string& t3,
                    const std::string& t4)
{
    return ShowStandardMessage(ComposeStandardMessage(number, t1, t2, t3, t4));
}
