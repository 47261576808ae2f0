// Deletes with their cascade, and rewrites that detect what another station did meanwhile.
// Other stations are separate processes working on the same files.
#include "tests/data/support.h"

#include <sstream>

using namespace zrt;
using namespace datatest;

namespace {

// Another station: applies one change per line from the test and answers with LastError.
station::Register otherStation("other-station", [](const station::Args&) {
    // Taken into use before "ready" is sent, so a test that has read that word knows the four
    // files are in use here too.
    for (File* f : {&PEOPLE, &TELEPHONE, &PHONEBK, &NOTES}) TakeIntoUse(*f);
    station::Say("ready");
    // An empty line ends the loop; until then one reply follows one request, which keeps the two
    // processes in step.
    for (std::string line = station::Hear(); !line.empty(); line = station::Hear()) {
        std::istringstream in(line);
        std::string what, value;
        int id = 0;
        in >> what >> id >> value;
        // ReadPerson makes the record current before it is rewritten or deleted. If the person is
        // absent no branch runs, and the reply is whatever error the read left.
        if (what == "company" && ReadPerson(id)) {
            PEO.COMPANY = value;
            PutRecord(PEOPLE);
        } else if (what == "same" && ReadPerson(id)) {
            PutRecord(PEOPLE);  // rewritten with identical content
        } else if (what == "delete" && ReadPerson(id)) {
            DeleteCurrent(PEOPLE);
        } else if (what == "add") {
            AddPerson(id, value);
        } else if (what == "book") {
            ClearValue(PHONEBK);
            PBK.SYSID = id;
            PBK.DESC = value;
            AddRecord(PHONEBK);
        } else if (what == "memo") {
            ClearValue(NOTES);
            NTS.OWNERFILE = "Peo";
            NTS.OWNERSYSID = id;
            SetKeyValue(NTS_ACCESSKEY);
            // The key holds the owner's file and id, so this reads the note at that key; its TITLE
            // stays as stored when the record is put back with the new text.
            NextRecord(NOTES);
            NTS_NOTES = value;
            if (!LastError()) PutRecord(NOTES);
        }
        station::Say(std::to_string(LastError()));
    }
    return 0;
});

// Starts a cascade delete of person args[0] and, when args[1] is "commit", commits it; then
// waits to be killed.
station::Register dyingStation("cascade-then-die", [](const station::Args& args) {
    TakeIntoUse(PEOPLE);
    TakeIntoUse(TELEPHONE);
    // Leaves the person as the current record of PEOPLE, which DeleteCurrent below removes. Exit
    // codes 1 and 2 tell a missing person from a failed telephone delete.
    if (!ReadPerson(std::stoi(args.at(0)))) return 1;
    BeginTransaction(2, {&PEOPLE, &TELEPHONE});
    if (DeletePersonPhones() != 0) return 2;
    DeleteCurrent(PEOPLE);
    // With "hold" the transaction is still open when the process dies, so its deletes must not
    // survive; with "commit" they must.
    if (args.at(1) == "commit") CommitTransaction();
    station::Say(LastError() ? "failed" : "deleted");
    // Blocks after reporting, so the process is still alive, its transaction open or committed,
    // when the test kills it.
    station::Hear();
    return 0;
});

class Deletes : public DataFiles {
protected:
    // Persons 6 and 8 lie on either side of 7 in id order, each with one telephone, so a cascade
    // that ran past its range in either direction would show in their counts.
    void SetUp() override
    {
        DataFiles::SetUp();
        AddPerson(6, "Before");
        AddPhone(6, "Home", 1000006);
        AddPerson(7, "Seven");
        AddPhone(7, "A-Home", 1000001);
        AddPhone(7, "B-Office", 1000002);
        AddPhone(7, "C-Mobile", 1000003);
        AddPerson(8, "After");
        AddPhone(8, "Home", 1000008);
        ClearValue(NOTES);
        NTS.OWNERFILE = "Peo";
        NTS.OWNERSYSID = 7;
        AddRecord(NOTES);
    }
};

TEST_F(Deletes, APersonGoesWithAllTelephonesAndNothingElse)
{
    GiveBack(TELEPHONE);  // not in use: the routine takes it into use and gives it back
    ASSERT_TRUE(ReadPerson(7));
    EXPECT_EQ(run(DeletePeopleRecord), 0);
    EXPECT_EQ(TELEPHONE_USAGE, 0);
    TakeIntoUse(TELEPHONE);
    EXPECT_FALSE(ReadPerson(7));
    EXPECT_EQ(PhonesOf(7), 0);
    EXPECT_EQ(PhonesOf(6), 1);
    EXPECT_EQ(PhonesOf(8), 1);
    EXPECT_EQ(RecordCount(PEOPLE), 2);
    EXPECT_EQ(RecordCount(NOTES), 1);  // a person's notes stay
}

TEST_F(Deletes, ATelephoneThatCannotBeDeletedKeepsThePersonAndEveryTelephone)
{
    // The trigger refuses one of the three telephones. RAISE(ABORT) undoes just the failing
    // statement, so a telephone deleted before it comes back only if the whole cascade is rolled
    // back.
    Tamper("TELEPHONE.db", "CREATE TRIGGER refuse BEFORE DELETE ON TELEPHONE WHEN old.LOCATION = 'B-Office' "
                           "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;");
    ASSERT_TRUE(ReadPerson(7));
    int usage = TELEPHONE_USAGE;
    auto [result, text] = runWithMessage(DeletePeopleRecord);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(text, "An error (refused by the test (1811)) was experienced when attempting to delete a record from "
                    "the file People.");
    EXPECT_EQ(TELEPHONE_USAGE, usage);
    EXPECT_TRUE(ReadPerson(7));
    EXPECT_EQ(PhonesOf(7), 3);
}

TEST_F(Deletes, ARecordAnotherStationDeletedMeanwhileTakesNoOtherWithIt)
{
    ASSERT_TRUE(ReadPerson(7));
    auto other = station::Process::Start("other-station");
    ASSERT_EQ(other.read(), "ready");
    other.send("delete 7");
    ASSERT_EQ(other.read(), "0");
    other.send("add 9 Newcomer");
    ASSERT_EQ(other.read(), "0");
    auto [result, text] = runWithMessage(DeletePeopleRecord);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(text, "An error (Record Not Available (33)) was experienced when attempting to delete a record from "
                    "the file People.");
    EXPECT_EQ(RecordCount(PEOPLE), 3);  // 6, 8 and the newcomer
    EXPECT_TRUE(ReadPerson(9));
    EXPECT_EQ(PhonesOf(7), 3);  // the other station deleted only the person
}

TEST_F(Deletes, AStationKilledInTheMiddleOfACascadeLeavesAllOrNothing)
{
    struct Case { const char* how; int phones; bool person; };
    // "hold" runs first because it must leave person 7 and the three telephones in place for the
    // "commit" case to delete.
    for (const Case& c : {Case{"hold", 3, true}, Case{"commit", 0, false}}) {
        SCOPED_TRACE(c.how);
        auto dying = station::Process::Start("cascade-then-die", {"7", c.how});
        ASSERT_EQ(dying.read(), "deleted");
        dying.killHard();
        // SetUp took each file into use once, so giving it back drops the count to zero and closes
        // it; the next use opens it afresh on what the killed process left on disk.
        for (File* f : {&PEOPLE, &TELEPHONE}) {
            GiveBack(*f);
            TakeIntoUse(*f);
        }
        EXPECT_EQ(ReadPerson(7), c.person);
        EXPECT_EQ(PhonesOf(7), c.phones);
        EXPECT_EQ(PhonesOf(8), 1);
    }
}

TEST_F(Deletes, TheOtherFilesDeleteTheirCurrentRecord)
{
    struct Case { const char* what; std::function<bool()> read; std::function<int()> remove; File* file; };
    ClearValue(PHONEBK);
    PBK.SYSID = 3;
    PBK.DESC = "Family";
    AddRecord(PHONEBK);
    // The telephone read sets just the person's id in the key, so it lands on one of person 7's
    // three telephones; the note read takes the first in key order, here the one note from SetUp.
    const Case cases[] = {
        {"phone book", [] { return ReadPhonebook(3); }, DeletePhonebkRecord, &PHONEBK},
        {"telephone", [] { ClearValue(TELEPHONE); TEL.ROLSYSID = 7; SetKeyValue(TEL_SYSIDKEY); NextRecord(TELEPHONE); return LastError() == 0; },
         DeleteTelephoneRecord, &TELEPHONE},
        {"note", [] { SetKeyOrder(NTS_ACCESSKEY); NextRecord(NOTES); return LastError() == 0; }, DeleteNotesRecord, &NOTES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int before = RecordCount(*c.file);
        ASSERT_TRUE(c.read());
        EXPECT_EQ(run(c.remove), 0);
        EXPECT_EQ(RecordCount(*c.file), before - 1);
    }
    EXPECT_EQ(PhonesOf(7), 2);
    EXPECT_EQ(PhonesOf(6), 1);
}

class Updates : public DataFiles {
protected:
    void SetUp() override
    {
        DataFiles::SetUp();
        AddPerson(1, "Smith", "Old Co");
        AddPerson(2, "Jones");
        other = station::Process::Start("other-station");
        // Reading "ready" here keeps the first tell from mistaking it for the reply to its change.
        ASSERT_EQ(other.read(), "ready");
    }
    void tell(const std::string& change)
    {
        other.send(change);
        ASSERT_EQ(other.read(), "0") << change;
    }
    station::Process other;
};

TEST_F(Updates, AnUntouchedRecordIsRewrittenWithTheUsersChanges)
{
    ASSERT_TRUE(ReadPerson(1));
    // A copy of the record as read, against which UpdatePeopleRecord can tell whether the stored
    // record has changed since.
    PeoRecord snapshot = PEO;
    EXPECT_EQ(run([&] { return UpdatePeopleRecord(&snapshot, sizeof snapshot); }), 0);  // nothing changed
    PEO.POSITION = "Boss";
    EXPECT_EQ(run([&] { return UpdatePeopleRecord(&snapshot, sizeof snapshot); }), 0);
    EXPECT_EQ(PEO.POSITION, "Boss");
    tell("same 1");  // another station rewrote it unchanged: no conflict
    // The stored record now includes "Boss", so the comparison needs a fresh copy, taken before
    // the next edit.
    snapshot = PEO;
    PEO.POSITION = "Chief";
    EXPECT_EQ(run([&] { return UpdatePeopleRecord(&snapshot, sizeof snapshot); }), 0);
    ASSERT_TRUE(ReadPerson(1));
    EXPECT_EQ(PEO.POSITION, "Chief");
    EXPECT_EQ(PEO.COMPANY, "Old Co");
}

TEST_F(Updates, AChangeByAnotherStationIsRefusedAndShownAgainOnEveryRetry)
{
    ASSERT_TRUE(ReadPerson(1));
    PeoRecord snapshot = PEO;
    PEO.POSITION = "Boss";  // the user's edit of a field the other station does not touch
    tell("company 1 Acme");
    // The same snapshot is passed twice: one refusal must not let the second attempt through to
    // overwrite "Acme".
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        auto [result, text] = runWithMessage([&] { return UpdatePeopleRecord(&snapshot, sizeof snapshot); });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(text, "This record was changed by another station.");
        EXPECT_EQ(PEO.COMPANY, "Acme");  // the buffer shows the other station's version
        EXPECT_EQ(PEO.POSITION, "");
        PEO.POSITION = "Boss";
    }
    // The buffer holds "Boss" again after the loop, so only a fresh read shows that neither
    // attempt stored it.
    ASSERT_TRUE(ReadPerson(1));
    EXPECT_EQ(PEO.POSITION, "");
}

TEST_F(Updates, ARecordDeletedByAnotherStationIsReportedAndNothingIsWritten)
{
    ASSERT_TRUE(ReadPerson(1));
    PeoRecord snapshot = PEO;
    PEO.POSITION = "Boss";
    tell("delete 1");
    auto [result, text] = runWithMessage([&] { return UpdatePeopleRecord(&snapshot, sizeof snapshot); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(text, "An error (Record Not Available (33)) was experienced when attempting to update a record from the "
                    "file.  Probable Cause: Record Changed/Deleted by Another Station.");
    EXPECT_EQ(RecordCount(PEOPLE), 1);
    EXPECT_TRUE(ReadPerson(2));
    // The buffer holds person 2 by now, so an empty POSITION shows that "Boss" was not written
    // over the neighbour.
    EXPECT_EQ(PEO.POSITION, "");
}

TEST_F(Updates, AChangeToANotesTextAloneIsCaught)
{
    ClearValue(NOTES);
    NTS.OWNERFILE = "Peo";
    NTS.OWNERSYSID = 1;
    NTS.TITLE = "Call back";
    NTS_NOTES = "first text";
    AddRecord(NOTES);
    ASSERT_EQ(LastError(), 0);
    NtsRecord snapshot = NTS;
    // The memo lives in its own buffer outside NTS, so it needs a copy and a size of its own.
    zrt::FixedString<1200> memoSnapshot = NTS_NOTES;
    NTS.TITLE = "Called";
    // TITLE is changed just in this buffer and the other station alters the memo alone, so the
    // stored record part still equals its snapshot; only comparing the memo can refuse the
    // rewrite.
    tell("memo 1 changed-elsewhere");
    auto [result, text] = runWithMessage(
        [&] { return UpdateNotesRecord(&snapshot, sizeof snapshot, memoSnapshot.data, sizeof memoSnapshot); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(text, "This record was changed by another station.");
    EXPECT_EQ(NTS_NOTES, "changed-elsewhere");
    EXPECT_EQ(NTS.TITLE, "Call back");
}

TEST_F(Updates, ARewriteTheFileRefusesLeavesTheStoredRecordUnchanged)
{
    ClearValue(PHONEBK);
    PBK.SYSID = 1;
    PBK.DESC = "Family";
    AddRecord(PHONEBK);
    ASSERT_TRUE(ReadPhonebook(1));
    PbkRecord snapshot = PBK;
    // Record 1 itself still matches its snapshot, so the refusal below comes from the duplicate
    // description, not from the check for changes.
    tell("book 2 Work");  // another station files a phone book meanwhile
    PBK.DESC = "WORK";    // the same description as that one, but for the case
    auto [result, text] = runWithMessage([&] { return UpdatePhonebkRecord(&snapshot, sizeof snapshot); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(text, "An error (Creates Duplicate Key (40)) was experienced when attempting to update a record from "
                    "the file.  Probable Cause: Phonebk.");
    EXPECT_EQ(PBK.DESC, "WORK");  // the user's version stays in the buffer
    // Reading overwrites the buffer, so the check on the user's version has to come first.
    ASSERT_TRUE(ReadPhonebook(1));
    EXPECT_EQ(PBK.DESC, "Family");
}

}  // namespace
