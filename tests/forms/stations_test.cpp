// Two stations on one data folder: each is this test binary run again as a separate process that
// drives the real forms through a robot of its own. Numbering under contention, a change refused
// because the other station changed the record, two notes of one owner at the same second, and a
// station killed while saving or while its insert form is open.
#include "tests/forms/support.h"

#include "program/controls.h"
#include "runtime/core/dates.h"

#include <set>
#include <sstream>

namespace {

using namespace formtest;
namespace peo = ctl::PEOEDIT_FORMWINDOW;
namespace pbk = ctl::PBKEDIT_FORMWINDOW;
namespace nts = ctl::NTSEDIT_FORMWINDOW;

// Calls a form from a procedure of the station's robot, as its browse would.
int CallIn(robot::Robot& robot, void (*form)(), int request, std::function<void()> prepare, int* response)
{
    return robot.start([=] {
        prepare();
        CallRequest = request;
        form();
        *response = CallResponse;
    });
}

// Inserts args[1] people through the people form, named "<args[0]>-<n>", once told to go; says
// "done <messages seen>" and what they said.
station::Register inserter("inserter", [](const station::Args& args) {
    robot::Robot robot(robot::Timeout(60000));
    station::Say("ready");
    station::Hear();
    int count = std::stoi(args.at(1)), failures = 0;
    std::string seen;  // what each message said, for the test's report
    for (int i = 1; i <= count; ++i) {
        int response = 0;
        int ctx = CallIn(robot, PeoEdit, 1, [] {
            ClearValue(PEOPLE);
            PEO.PBKSYSID = 1;
        }, &response);
        // Any message before the form shows (it would be 25) is reported, then retried.
        robot.waitFor([&] { return robot.hasWindow(peo::Label) || robot.messageBoxOpen(); }, "the form");
        while (robot.messageBoxOpen()) {
            ++failures;
            auto box = robot.messageBox();
            seen += "; insert " + std::to_string(i) + ": " + box.title() + ": " + box.text();
            box.answer(ButtonRetry);
            robot.waitFor([&] { return robot.hasWindow(peo::Label) || robot.messageBoxOpen(); }, "the form");
        }
        auto w = robot.window(peo::Label);
        w.type(peo::PEO_LASTNAME, args.at(0) + "-" + std::to_string(i));
        w.press(peo::OK);
        while (!robot.ended(ctx)) {
            robot.waitFor([&] { return robot.ended(ctx) || robot.messageBoxOpen(); }, "saved or a message");
            if (robot.messageBoxOpen()) {  // any message on saving is reported, then answered
                ++failures;
                auto box = robot.messageBox();
                seen += "; saving " + std::to_string(i) + ": " + box.title() + ": " + box.text();
                box.answer(box.buttons() & ButtonRetry ? ButtonRetry : ButtonOK);
            }
        }
        if (response != 1) return 3;
    }
    station::Say("done " + std::to_string(failures) + seen);
    return 0;
});

// Another station's plain file work, one change per line; answers with LastError.
station::Register other("other", [](const station::Args&) {
    for (File* f : {&PEOPLE, &PHONEBK, &NOTES}) TakeIntoUse(*f);
    station::Say("ready");
    for (std::string line = station::Hear(); !line.empty(); line = station::Hear()) {
        std::istringstream in(line);
        std::string what, value;
        int id = 0;
        in >> what >> id >> value;
        if (what == "company" && ReadPerson(id)) {
            PEO.COMPANY = value;
            PutRecord(PEOPLE);
        }
        station::Say(std::to_string(LastError()));
    }
    return 0;
});

// Opens a new note of person args[0] at a fixed moment, and saves it when told.
station::Register noteWriter("note-writer", [](const station::Args& args) {
    robot::Robot robot;
    OverrideToday(150000);
    OverrideClock(4321);
    int response = 0;
    int owner = std::stoi(args.at(0));
    int ctx = CallIn(robot, NtsEdit, 1, [owner] {
        GLO.OWNERFILE = "Peo";
        GLO.OWNERSYSID = owner;
        ClearValue(NOTES);
    }, &response);
    auto w = robot.window(nts::Label);
    w.type(nts::NTS_NOTES, "from the other station");
    station::Say("open");
    station::Hear();
    w.press(nts::OK);
    robot.waitEnded(ctx);
    station::Say(response == 1 ? "saved" : "not saved");
    station::Hear();
    return 0;
});

// Changes person 5 again and again, every field to "v<n>", saying each save; killed by the test.
station::Register saver("saver", [](const station::Args&) {
    robot::Robot robot;
    TakeIntoUse(PEOPLE);  // as the browse that calls the form keeps it
    for (int n = 1;; ++n) {
        int response = 0;
        int ctx = CallIn(robot, PeoEdit, 2, [] { ReadPerson(5); }, &response);
        auto w = robot.window(peo::Label);
        std::string v = "v" + std::to_string(n);
        for (int c : {peo::PEO_LASTNAME, peo::PEO_FIRSTNAME, peo::PEO_COMPANY, peo::PEO_POSITION}) w.type(c, v);
        w.press(peo::OK);
        robot.waitEnded(ctx);
        if (response != 1) return 3;
        station::Say("saved " + v);
    }
});

// Opens an insert form (args[0]: "people" or "phonebook") and waits there to be killed.
station::Register abandoner("abandoner", [](const station::Args& args) {
    robot::Robot robot;
    int response = 0;
    bool people = args.at(0) == "people";
    CallIn(robot, people ? PeoEdit : PbkEdit, 1, [people] { ClearValue(people ? PEOPLE : PHONEBK); }, &response);
    robot.window(people ? peo::Label : pbk::Label);
    station::Say("open");
    station::Hear();
    return 0;
});

// Holds a write lock on TELEPHONE until told to let go, as a station in the middle of a save.
station::Register locker("locker", [](const station::Args&) {
    TakeIntoUse(TELEPHONE);
    BeginTransaction(2, {&TELEPHONE});
    AddPhone(99, "Locked", 0, 0);
    station::Say(LastError() ? "failed" : "locked");
    station::Hear();
    RollbackTransaction();
    return 0;
});

class Stations : public FormTest {
protected:
    ~Stations() override { SetLockWaitLimit(std::chrono::seconds(10)); }
};

// Any write error but a duplicate: message 14, the form stays with what was typed.
TEST_F(Stations, AnInsertRefusedForAnotherReasonShowsMessage14AndKeepsTheForm)
{
    AddPerson(12, "Cole");
    auto locker = station::Process::Start("locker");
    ASSERT_EQ(locker.read(), "locked") << locker.errors();
    SetLockWaitLimit(std::chrono::milliseconds(300));
    call(TelEdit, 1, [] {
        ASSERT_TRUE(ReadPerson(12));
        ClearValue(TELEPHONE);
    });
    auto w = robot.window("TELEDIT$FORMWINDOW");
    w.type("?TEL:LOCATION", "Home");
    w.press("?OK");
    expectBox("Record Insert Error",
              "An error was experienced during the update of record.  Error: database is locked by another station (5).",
              IconExclamation, ButtonOK, ButtonOK, ButtonOK);
    robot.settle();
    EXPECT_TRUE(w.open());
    EXPECT_EQ(w.focused(), w.number("?TEL:LOCATION"));
    locker.send("release");
    EXPECT_EQ(locker.wait(), 0);
    w.press("?OK");
    EXPECT_EQ(finish(), 1);
    EXPECT_EQ(Rows("TELEPHONE.db", "SELECT ROLSYSID, LOCATION FROM TELEPHONE"), (std::vector<std::string>{"12|Home"}));
}

// Stations inserting people at once: every insert gets its number within its three attempts (no
// message 25 merely because others insert too), no id twice, no gap, no placeholder left. Four
// stations crowd the numbers: a station marks its number before its placeholder is stored, so the
// highest stored id lags behind what is already taken.
TEST_F(Stations, StationsInsertingAtOnceNeverShareAnIdAndLeaveNoPlaceholder)
{
    AddBook(1, "Family");
    struct Case {
        int stations;
        int each;
    };
    int before = 0;
    for (Case c : {Case{2, 200}, Case{4, 60}}) {
        SCOPED_TRACE(std::to_string(c.stations) + " stations");
        std::vector<station::Process> inserters;
        for (int s = 0; s < c.stations; ++s) {
            std::string name(1, static_cast<char>('A' + s));
            inserters.push_back(station::Process::Start("inserter", {name + std::to_string(c.stations), std::to_string(c.each)}));
        }
        for (auto& p : inserters) ASSERT_EQ(p.read(), "ready") << p.errors();
        for (auto& p : inserters) p.send("go");
        for (auto& p : inserters) {
            std::string done = p.read(std::chrono::seconds(240));
            EXPECT_EQ(done, "done 0") << p.errors();
            EXPECT_EQ(p.wait(), 0);
        }
        int total = before + c.stations * c.each;
        auto ids = Rows("PEOPLE.db", "SELECT ROLSYSID FROM PEOPLE");
        EXPECT_EQ(ids.size(), static_cast<std::size_t>(total));
        EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
        EXPECT_EQ(Rows("PEOPLE.db", "SELECT count(*) FROM PEOPLE WHERE LASTNAME = ''"), (std::vector<std::string>{"0"}));
        EXPECT_EQ(Rows("PEOPLE.db", "SELECT count(*) FROM PEOPLE WHERE LASTNAME LIKE 'A" + std::to_string(c.stations) + "-%'"),
                  (std::vector<std::string>{std::to_string(c.each)}));
        EXPECT_EQ(Rows("PEOPLE.db", "SELECT min(ROLSYSID), max(ROLSYSID) FROM PEOPLE"),
                  (std::vector<std::string>{"1|" + std::to_string(total)}));
        EXPECT_EQ(Markers(), 0);
        before = total;
    }
}

// The other station changes a field the user did not touch: refused for as long as it differs,
// the form then shows the other version, and closing asks whether to save.
TEST_F(Stations, AChangeIsRefusedWhenTheOtherStationChangedTheRecord)
{
    AddBook(1, "Family");
    AddPerson(5, "Cole", 1, "Acme");
    auto other = station::Process::Start("other");
    ASSERT_EQ(other.read(), "ready") << other.errors();
    call(PeoEdit, 2, [] { ASSERT_TRUE(ReadPerson(5)); });
    auto w = robot.window(peo::Label);
    w.type(peo::PEO_FIRSTNAME, "Nat");
    other.send("company 5 Elsewhere");
    ASSERT_EQ(other.read(), "0");
    w.press(peo::OK);
    for (int answer : {ButtonYes, ButtonCancel}) {
        expectBox("Update Operation Error", Msg15Changed, IconExclamation, ButtonOK, ButtonOK, ButtonOK);
        expectBox("Record Update Error", Msg16, IconExclamation, ButtonYes | ButtonNo | ButtonCancel, ButtonCancel, answer);
    }
    robot.waitFor([&] { return w.text(peo::PEO_COMPANY) == "Elsewhere"; }, "the other station's version shown");
    EXPECT_EQ(w.text(peo::PEO_FIRSTNAME), "");
    w.close();
    expectBox("Update Cancelled", Msg33, IconQuestion, ButtonYes | ButtonNo | ButtonCancel, ButtonNo, ButtonNo);
    EXPECT_EQ(finish(), 2);
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT FIRSTNAME, COMPANY FROM PEOPLE"), (std::vector<std::string>{"|Elsewhere"}));
}

TEST_F(Stations, TwoNotesOfOneOwnerOpenedAtTheSameSecondRefuseTheSecondSave)
{
    auto writer = station::Process::Start("note-writer", {"12"});
    ASSERT_EQ(writer.read(), "open") << writer.errors();
    OverrideToday(150000);
    OverrideClock(4321);
    call(NtsEdit, 1, [] {
        GLO.OWNERFILE = "Peo";
        GLO.OWNERSYSID = 12;
        ClearValue(NOTES);
    });
    auto w = robot.window(nts::Label);
    w.type(nts::NTS_NOTES, "from this station");
    writer.send("save");
    ASSERT_EQ(writer.read(), "saved") << writer.errors();
    w.press(nts::OK);
    expectBox("Duplicate Key Error", std::string(Msg24) + "Notes Access Key", IconExclamation, ButtonOK, ButtonOK,
              ButtonOK);
    robot.settle();
    EXPECT_TRUE(w.open());
    w.press(nts::CANCEL);
    robot.messageBox().answer(ButtonNo);
    EXPECT_EQ(finish(), 2);
    OverrideToday(std::nullopt);
    OverrideClock(std::nullopt);
    EXPECT_EQ(Rows("NOTES.db", "SELECT NOTES FROM NOTES"), (std::vector<std::string>{"from the other station"}));
}

// Killed at whatever moment: the person is one version whole, never fields of two.
TEST_F(Stations, AStationKilledWhileSavingLeavesTheOldRecordOrTheNewNeverAMix)
{
    AddBook(1, "Family");
    AddPerson(5, "v0", 1);
    Sql("PEOPLE.db", "UPDATE PEOPLE SET FIRSTNAME='v0', COMPANY='v0', POSITION='v0'");
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        auto saver = station::Process::Start("saver");
        for (int i = 0; i < 3 + round; ++i) ASSERT_TRUE(saver.read().starts_with("saved")) << saver.errors();
        saver.killHard();
        auto rows = Rows("PEOPLE.db", "SELECT LASTNAME, FIRSTNAME, COMPANY, POSITION FROM PEOPLE");
        ASSERT_EQ(rows.size(), 1u);
        std::string v = rows[0].substr(0, rows[0].find('|'));
        EXPECT_EQ(rows[0], v + "|" + v + "|" + v + "|" + v);
        EXPECT_EQ(Rows("PEOPLE.db", "PRAGMA integrity_check"), (std::vector<std::string>{"ok"}));
    }
}

// A station that dies with an insert form open leaves a placeholder; the next numbering removes it
// instead of tripping over it. A live station's placeholder is left alone.
TEST_F(Stations, APlaceholderOfAKilledStationIsRemovedByTheNextNumbering)
{
    auto live = station::Process::Start("abandoner", {"phonebook"});
    ASSERT_EQ(live.read(), "open") << live.errors();
    call(PbkEdit, 1, [] { ClearValue(PHONEBK); });
    for (int answer : {ButtonRetry, ButtonCancel}) {  // the live station's blank placeholder collides
        auto box = robot.messageBox();
        EXPECT_EQ(box.title(), "Auto Increment Error");
        box.answer(answer);
    }
    EXPECT_EQ(finish(), 2);
    EXPECT_EQ(Rows("PHONEBK.db", "SELECT SYSID, DESC FROM PHONEBK"), (std::vector<std::string>{"1|"}));

    live.killHard();
    call(PbkEdit, 1, [] { ClearValue(PHONEBK); });
    auto w = robot.window(pbk::Label);
    EXPECT_FALSE(robot.messageBoxOpen());
    w.type(pbk::PBK_DESC, "Work");
    w.press(pbk::OK);
    EXPECT_EQ(finish(), 1);
    EXPECT_EQ(Rows("PHONEBK.db", "SELECT SYSID, DESC FROM PHONEBK"), (std::vector<std::string>{"1|Work"}));
    EXPECT_EQ(Markers(), 0);

    AddPerson(3, "Kept");
    auto people = station::Process::Start("abandoner", {"people"});
    ASSERT_EQ(people.read(), "open") << people.errors();
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT ROLSYSID, LASTNAME FROM PEOPLE ORDER BY ROLSYSID"),
              (std::vector<std::string>{"3|Kept", "4|"}));
    people.killHard();
    call(PeoEdit, 1, [] { ClearValue(PEOPLE); });
    w = robot.window(peo::Label);
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT ROLSYSID, LASTNAME FROM PEOPLE ORDER BY ROLSYSID"),
              (std::vector<std::string>{"3|Kept", "4|"}));  // the orphan went; this form's own is 4
    w.press(peo::CANCEL);
    EXPECT_EQ(finish(), 2);
    EXPECT_EQ(Rows("PEOPLE.db", "SELECT ROLSYSID FROM PEOPLE"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(Markers(), 0);
}

}  // namespace
