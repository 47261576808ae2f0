// The typical road, from the frame's menu to the stored rows, as a user takes it inside the real
// frame (its windows are document windows): File, People → Insert → a person → the phone-book
// lookup with a new book → two telephones in the telephone browse beside the form → a note → OK;
// then a change of each and the deletes.
#include "data/data_files.h"
#include "program/controls.h"
#include "program/globals.h"
#include "runtime/robot/robot.h"
#include "runtime/ui/window.h"
#include "shell/procedures.h"
#include "tests/files/station.h"
#include "tests/forms/support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace zrt;
namespace peo = ctl::PEOEDIT_FORMWINDOW;

using formtest::Rows;  // the rows of a query as the sqlite3 tool lists them

class Road : public ::testing::Test {
protected:
    Road()
    {
        ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        InitGlobalData();
        InstallStandardActions();
    }

    // A telephone added through the telephone browse.
    void addPhone(const robot::WindowRef& phones, const std::string& location, const std::string& area,
                  const std::string& number)
    {
        phones.press("?INSERT");
        auto w = robot.window("TELEDIT$FORMWINDOW");
        w.type("?TEL:LOCATION", location);
        w.type("?TEL:AREA", area);
        w.type("?TEL:PHONE", number);
        w.press("?OK");
        robot.waitClosed(w);
    }

    station::TempDir dir;
    robot::Robot robot;
};

TEST_F(Road, FromTheMenuToTheStoredRowsAndBackOut)
{
    int main = robot.start(Main);
    auto frame = robot.frame();
    frame.menu("File/People");
    auto people = robot.window("PEOVIEW$BROWSEWINDOW");
    robot.settle();

    // Insert: the placeholder holds the number at once.
    people.press("?INSERT");
    auto form = robot.window(peo::Label);
    EXPECT_EQ(form.title(), "Adding Person");
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT ROLSYSID, LASTNAME FROM PEOPLE"), (std::vector<std::string>{"1|"}));
    form.type(peo::PEO_LASTNAME, "Okafor");
    form.type(peo::PEO_FIRSTNAME, "Adaeze");
    form.type(peo::PEO_COMPANY, "Harbor Tools");

    // The lookup, with a phone book added in it, then chosen.
    form.press(peo::LOOKUPBUTTON);
    auto lookup = robot.window("PBKVIEW$BROWSEWINDOW");
    lookup.press("?INSERT");
    auto book = robot.window("PBKEDIT$FORMWINDOW");
    book.type("?PBK:DESC", "Suppliers");
    book.press("?OK");
    robot.waitClosed(book);
    robot.waitFor([&] { return lookup.rows("?LIST").size() == 1; }, "the new book listed");
    lookup.press("?SELECT");
    robot.waitClosed(lookup);
    robot.waitFor([&] { return form.text(peo::LCL_PHONEBOOK) == "Suppliers"; }, "the chosen book shown");

    // Phones: the telephone browse beside the form, for the person not yet saved.
    form.press(peo::PHONES);
    auto phones = robot.window("TELVIEW$BROWSEWINDOW");
    addPhone(phones, "Office", "503", "5551234");
    addPhone(phones, "Mobile", "971", "5559876");
    robot.waitFor([&] { return phones.rows("?LIST").size() == 2; }, "both telephones listed");
    EXPECT_EQ(Rows("TELEPHONE.db", "SELECT ROLSYSID, LOCATION, AREA, PHONE FROM TELEPHONE ORDER BY LOCATION"),
              (std::vector<std::string>{"1|Mobile|971|5559876", "1|Office|503|5551234"}));

    // Back to the form: a note, and the icon that follows it.
    form.activate();
    EXPECT_EQ(form.control(peo::NOTESBUTTON)->iconName(), "BOOK01A.ICO");
    int focused = form.focused();
    ASSERT_NE(focused, 0);
    form.press(peo::NOTESBUTTON);
    auto notes = robot.window("NTSVIEW$BROWSEWINDOW");
    notes.press("?INSERT");
    auto note = robot.window("NTSEDIT$FORMWINDOW");
    note.type("?NTS:NOTES", "Prefers calls before noon.");
    note.press("?OK");
    robot.waitClosed(note);
    notes.press("?CLOSE");
    robot.waitClosed(notes);
    robot.waitFor([&] { return form.control(peo::NOTESBUTTON)->iconName() == "BOOK01B.ICO"; }, "the notes icon");
    robot.waitFor([&] { return form.focused() == focused; }, "the keyboard back where it was");

    // OK: stored, and the person is the browse's highlighted row.
    form.press(peo::OK);
    robot.waitClosed(form);
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT ROLSYSID, LASTNAME, FIRSTNAME, COMPANY, PBKSYSID FROM PEOPLE"),
              (std::vector<std::string>{"1|Okafor|Adaeze|Harbor Tools|1"}));
    EXPECT_EQ(Rows("NOTES.db", "SELECT OWNERFILE, OWNERSYSID, NOTES FROM NOTES"),
              (std::vector<std::string>{"Peo|1|Prefers calls before noon."}));
    robot.waitFor([&] { int c = people.choice("?LIST"); return c > 0 && people.row("?LIST", c)[0] == "Adaeze Okafor"; },
                  "the new person highlighted");

    // A change of the person and of a telephone.
    phones.close();
    robot.waitClosed(phones);
    people.press("?CHANGE");
    form = robot.window(peo::Label);
    EXPECT_EQ(form.title(), "Changing Person");
    form.type(peo::PEO_POSITION, "Head Buyer");
    form.press(peo::PHONES);
    phones = robot.window("TELVIEW$BROWSEWINDOW");
    robot.waitFor([&] { return phones.rows("?LIST").size() == 2; }, "the person's telephones");
    phones.doubleClick("?LIST", 2);  // Office, in location order
    auto tel = robot.window("TELEDIT$FORMWINDOW");
    tel.type("?TEL:PHONE", "5550000");
    tel.press("?OK");
    robot.waitClosed(tel);

    // The Mobile telephone deleted: the keyboard stays with the telephone browse.
    phones.click("?LIST", 1);
    phones.press("?DELETE");
    auto confirm = robot.messageBox();
    EXPECT_EQ(confirm.title(), "Confirm Delete");
    confirm.answer(ButtonOK);
    robot.waitFor([&] { return phones.rows("?LIST").size() == 1; }, "the telephone gone");
    robot.waitFor([&] { return phones.window()->isActive(); }, "the telephone browse active again");
    phones.close();
    robot.waitClosed(phones);
    form.activate();
    form.press(peo::OK);
    robot.waitClosed(form);
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT POSITION FROM PEOPLE"), (std::vector<std::string>{"Head Buyer"}));
    EXPECT_EQ(Rows("TELEPHONE.db", "SELECT LOCATION, PHONE FROM TELEPHONE"), (std::vector<std::string>{"Office|5550000"}));

    // The person deleted from the browse: the telephones go with it, the note stays.
    people.press("?DELETE");
    robot.messageBox().answer(ButtonOK);
    robot.waitFor([&] { return people.rows("?LIST").empty(); }, "the person gone from the page");
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT count(*) FROM PEOPLE"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(Rows("TELEPHONE.db", "SELECT count(*) FROM TELEPHONE"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(Rows("NOTES.db", "SELECT count(*) FROM NOTES"), (std::vector<std::string>{"1"}));

    people.close();
    robot.waitClosed(people);
    frame.menu(ctl::MAIN_APPFRAME::EXIT);
    robot.waitEnded(main);
}

}  // namespace
