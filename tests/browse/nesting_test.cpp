// Browses called from a form: the caller takes no input while they run, and the keyboard stays in
// the browse when its page empties (the list is disabled then, and would otherwise hand the focus
// to whichever window the document area picks next).
#include "tests/browse/support.h"

namespace {

using namespace zrt;
using namespace browsetest;

class Nesting : public BrowseTest {};

TEST_F(Nesting, NotesBrowseKeepsTheKeyboardWhenItsLastNoteIsDeleted)
{
    AddPeople({{"LEE", "ANN"}, {"YOUNG", "DI"}});
    AddNotes({{"Peo", 1, 100, 0, "the only note"}});
    auto peo = open(PeoView, "PEOVIEW$BROWSEWINDOW");
    peo.doubleClick("?LIST", 1);
    auto form = robot.window("PEOEDIT$FORMWINDOW");
    robot.settle();
    form.press("?NOTESBUTTON");
    auto notes = robot.window("NTSVIEW$BROWSEWINDOW");
    robot.settle();
    EXPECT_EQ(notes.focused(), notes.number("?LIST"));
    EXPECT_FALSE(peo.enabled("?LIST"));
    EXPECT_FALSE(form.enabled("?OK"));

    notes.key("?LIST", KeyDelete);
    robot.messageBox().answer(ButtonOK);
    robot.waitFor([&] { return notes.rows("?LIST").empty(); }, "the note gone");
    robot.settle();
    EXPECT_FALSE(notes.enabled("?LIST"));
    EXPECT_EQ(notes.focused(), notes.number("?INSERT")) << "the keyboard stays in the notes browse";
    EXPECT_FALSE(form.enabled("?OK")) << "the people form waits for the notes browse";
    EXPECT_FALSE(peo.enabled("?LIST")) << "the people browse waits for its form";

    // A new note enables the list again, and it takes the keyboard back.
    notes.press("?INSERT");
    auto edit = robot.window("NTSEDIT$FORMWINDOW");
    robot.settle();
    edit.type("?NTS:NOTES", "a new note");
    edit.press("?OK");
    robot.waitClosed(edit);
    robot.waitFor([&] { return notes.rows("?LIST").size() == 1; }, "the new note on the page");
    robot.settle();
    EXPECT_EQ(notes.focused(), notes.number("?LIST"));

    notes.press("?CLOSE");
    robot.waitClosed(notes);
    robot.settle();
    form.press("?CANCEL");
    while (!robot.messageBoxOpen() && form.open()) robot.settle();
    while (robot.messageBoxOpen()) robot.messageBox().answer(ButtonNo);
    robot.waitClosed(form);
    robot.settle();
    EXPECT_TRUE(peo.enabled("?LIST"));
    peo.close();
    robot.waitEnded(context);
}

}  // namespace
