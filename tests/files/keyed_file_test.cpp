// Key orders, positions, uniqueness and record contents of keyed files.
#include "runtime/files/sqlite_driver.h"
#include "tests/files/fixture.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sqlite3.h>

using namespace zrt;
using namespace fixture;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Reads a small keyed person file from many starting points and checks the order of ids that comes
// back, then checks unique keys, record bytes and query plans. The five people here are chosen so
// that case and equal names matter: 2 and 5 differ in case alone. Tests pass keys through the PER
// buffer, which reads overwrite, and most then check LastError, which later calls can change.
// Tests on plain Files start without these people.
class KeyOrder : public Files {
protected:
    void SetUp() override
    {
        Files::SetUp();
        // Name order, case-insensitive: 3 adams, 1 Baker ann, 5 baker Bob, 2 BAKER bob, 4 Cole
        ASSERT_EQ(AddPerson(1, "Baker", "ann"), 0);
        // Records 2 and 5 have equal keys once case is ignored, so their place in the name order
        // rests on the record order, 2 before 5.
        ASSERT_EQ(AddPerson(2, "BAKER", "bob"), 0);
        ASSERT_EQ(AddPerson(3, "adams", "zed"), 0);
        ASSERT_EQ(AddPerson(4, "Cole", ""), 0);
        ASSERT_EQ(AddPerson(5, "baker", "Bob"), 0);
    }
    // Reads the person through the id key and returns its place in the name order. The record
    // stays current afterwards, so some tests call this just to have something to delete.
    std::string positionOf(int id)
    {
        ClearValue(PERSON);
        PER.ID = id;
        SetKeyValue(PER_IDKEY);
        NextRecord(PERSON);
        // EXPECT is needed here because gtest's ASSERT macros return without a value, which a
        // function returning a string cannot do.
        EXPECT_EQ(static_cast<int>(PER.ID), id);
        return KeyPosition(PER_NAMEKEY);
    }
};

TEST_F(KeyOrder, BothDirectionsFollowTheKeyWithoutRegardToCaseAndRecordOrderForDuplicates)
{
    // Both modes must give the same ids, so fetching ahead may change the speed of a scan but not
    // its order.
    for (bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "quick scan" : "plain");
        SendToDriver(PERSON, quick ? "QUICKSCAN=on" : "QUICKSCAN=off");
        SetKeyOrder(PER_NAMEKEY);
        EXPECT_THAT(ReadAll(PERSON, true), ElementsAre(3, 1, 2, 5, 4));
        EXPECT_EQ(LastError(), ErrRecordNotFound);
        // The forward pass has run off the end. Setting the order again drops that place, so the
        // backward pass starts from the last record.
        SetKeyOrder(PER_NAMEKEY);
        EXPECT_THAT(ReadAll(PERSON, false), ElementsAre(4, 5, 2, 1, 3));
        SetKeyOrder(PER_IDKEY);
        EXPECT_THAT(ReadAll(PERSON, true), ElementsAre(1, 2, 3, 4, 5));
        // Turning round in the middle reads back the records before the last one read.
        SetKeyOrder(PER_NAMEKEY);
        // The limit of 3 stops on record 2. The backward read then gives 1 and 3, without
        // repeating 2.
        EXPECT_THAT(ReadAll(PERSON, true, 3), ElementsAre(3, 1, 2));
        EXPECT_THAT(ReadAll(PERSON, false), ElementsAre(1, 3));
    }
}

TEST_F(KeyOrder, SetKeyValueStartsAtTheFirstRecordNotBelowTheValue)
{
    // The two lists of a case split the file at the value. For baker,BOB the forward read starts
    // at the first equal record, 2, and the backward read starts below it at 1, so neither 2 nor 5
    // appears there.
    struct Case { const char* last; const char* first; std::vector<int> forward, backward; };
    const Case cases[] = {
        {"BAKER", "", {1, 2, 5, 4}, {3}},
        {"baker", "BOB", {2, 5, 4}, {1, 3}},
        {"B", "", {1, 2, 5, 4}, {3}},
        {"", "", {3, 1, 2, 5, 4}, {}},
        {"Zulu", "", {}, {4, 5, 2, 1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.last) + "," + c.first);
        ClearValue(PERSON);
        PER.LAST = c.last;
        PER.FIRST = c.first;
        SetKeyValue(PER_NAMEKEY);
        EXPECT_THAT(ReadAll(PERSON, true), ElementsAreArray(c.forward));
        // The forward pass has read records into the buffer, so the key fields must be filled
        // again before the second SetKeyValue.
        PER.LAST = c.last;
        PER.FIRST = c.first;
        SetKeyValue(PER_NAMEKEY);
        EXPECT_THAT(ReadAll(PERSON, false), ElementsAreArray(c.backward));
    }
}

TEST_F(KeyOrder, ResetToPositionReadsThatRecordOrItsNeighboursWhenItIsGone)
{
    std::string pos = positionOf(2);
    ASSERT_FALSE(pos.empty());
    // Unlike SetKeyValue, a position gives its own record first in both directions: 2, 5, 4
    // forward and 2, 1, 3 backward.
    ResetToPosition(PER_NAMEKEY, pos);
    EXPECT_THAT(ReadAll(PERSON, true), ElementsAre(2, 5, 4));
    ResetToPosition(PER_NAMEKEY, pos);
    EXPECT_THAT(ReadAll(PERSON, false), ElementsAre(2, 1, 3));

    // The reads above moved the current record, so 2 is made current again before the delete.
    positionOf(2);
    DeleteCurrent(PERSON);
    ASSERT_EQ(LastError(), 0);
    ResetToPosition(PER_NAMEKEY, pos);
    // Record 5 has the same name key as the deleted 2 and still comes next, so a position must
    // tell equal keys apart by more than their value.
    EXPECT_THAT(ReadAll(PERSON, true), ElementsAre(5, 4));
    ResetToPosition(PER_NAMEKEY, pos);
    EXPECT_THAT(ReadAll(PERSON, false), ElementsAre(1, 3));

    // Text that is no position must give an error, not quietly start at one end of the order.
    ResetToPosition(PER_NAMEKEY, "not a position");
    EXPECT_EQ(LastError(), ErrRecordNotFound);
}

TEST_F(KeyOrder, APositionFollowsTheKeyValueAndIsEmptyWithoutACurrentRecord)
{
    std::string before = positionOf(4);
    // Aaron sorts before adams, so the rewrite moves record 4 from the last place to the first.
    PER.LAST = "Aaron";
    PutRecord(PERSON);
    ASSERT_EQ(LastError(), 0);
    std::string after = KeyPosition(PER_NAMEKEY);
    EXPECT_NE(before, after);
    ResetToPosition(PER_NAMEKEY, after);
    EXPECT_THAT(ReadAll(PERSON, true), ElementsAre(4, 3, 1, 2, 5));
    // Reached through another key, the record has the same position in the name order.
    EXPECT_EQ(positionOf(4), after);

    // Three ways to lose the current record follow: forgetting it, deleting it, and closing and
    // reopening the file. An empty string stands for no position each time.
    ForgetPosition(PERSON);
    EXPECT_EQ(KeyPosition(PER_NAMEKEY), "");
    positionOf(4);
    DeleteCurrent(PERSON);
    EXPECT_EQ(KeyPosition(PER_NAMEKEY), "");
    CloseFile(PERSON);
    FileOpen(PERSON);
    EXPECT_EQ(KeyPosition(PER_IDKEY), "");
}

TEST_F(KeyOrder, RegetFindsTheRecordByIdentityEvenWithEditedKeyFieldsInTheBuffer)
{
    std::string pos = positionOf(5);
    PER.LAST = "Edited";  // the form's unsaved change
    // The position is taken while the buffer holds the edited name. The reget must still find
    // record 5 and put the stored name back over the edit.
    pos = KeyPosition(PER_NAMEKEY);
    RegetByPosition(PER_NAMEKEY, pos);
    ASSERT_EQ(LastError(), 0);
    EXPECT_EQ(PER.LAST, "baker");
    EXPECT_EQ(static_cast<int>(PER.ID), 5);

    DeleteCurrent(PERSON);
    RegetByPosition(PER_NAMEKEY, pos);
    EXPECT_EQ(LastError(), ErrRecordNotFound);
    // A failed reget must leave nothing current, or the delete that follows could hit some other
    // record.
    EXPECT_EQ(KeyPosition(PER_NAMEKEY), "");
    DeleteCurrent(PERSON);  // nothing is current: nothing else may go
    EXPECT_EQ(LastError(), ErrRecordNotFound);
    EXPECT_EQ(RecordCount(PERSON), 4);
}

TEST_F(KeyOrder, APageThroughManyEqualKeysContinuesFromEveryPosition)
{
    // Thirty equal keys make a run in which the name alone cannot say where to go on.
    for (int id = 10; id < 40; ++id) ASSERT_EQ(AddPerson(id, "SMITH", "JOHN"), 0);
    std::vector<int> smiths;
    for (int id = 10; id < 40; ++id) smiths.push_back(id);
    SetKeyOrder(PER_NAMEKEY);
    std::vector<int> all = ReadAll(PERSON, true);
    ASSERT_EQ(all.size(), 35u);
    // SMITH sorts after the five people of SetUp, so the run starts at index 5 and must list 10 to
    // 39 in record order.
    EXPECT_TRUE(std::equal(smiths.begin(), smiths.end(), all.begin() + 5));
    // From the middle of the run, both ways, with positions as a browse keeps them.
    std::string mid = positionOf(25);
    ResetToPosition(PER_NAMEKEY, mid);
    // The first read returns 25 itself and the second its neighbour, so going on from a position
    // costs one extra read.
    NextRecord(PERSON);
    NextRecord(PERSON);
    EXPECT_EQ(static_cast<int>(PER.ID), 26);
    ResetToPosition(PER_NAMEKEY, mid);
    PreviousRecord(PERSON);
    PreviousRecord(PERSON);
    EXPECT_EQ(static_cast<int>(PER.ID), 24);
}

TEST_F(KeyOrder, QuickScanSeesWritesMadeBetweenReads)
{
    SendToDriver(PERSON, "QUICKSCAN=on");
    SetKeyOrder(PER_NAMEKEY);
    NextRecord(PERSON);
    EXPECT_EQ(static_cast<int>(PER.ID), 3);
    // Another procedure of this station adds a record the batch fetched ahead does not hold.
    ASSERT_EQ(AddPerson(6, "Baker", "a"), 0);
    // Baker a sorts between adams and Baker ann. Seeing 6 first shows that the scan goes on from
    // record 3 and that the add did not move it.
    EXPECT_THAT(ReadAll(PERSON, true), ElementsAre(6, 1, 2, 5, 4));
}

TEST_F(Files, UniqueKeysRefuseDuplicatesAndDuplicateKeyTellsBeforeTheWrite)
{
    ASSERT_EQ(AddPerson(1, "Ann"), 0);
    ASSERT_EQ(AddPerson(2, "Ann"), 0);  // the name key takes duplicates
    ClearValue(PERSON);
    // With no current record the buffer counts as a new one, so no stored record is passed over as
    // its own.
    ForgetPosition(PERSON);
    PER.ID = 1;
    EXPECT_TRUE(DuplicateKey(PERSON));
    EXPECT_TRUE(DuplicateKey(PER_IDKEY));
    EXPECT_FALSE(DuplicateKey(PER_NAMEKEY));
    AddRecord(PERSON);
    EXPECT_EQ(LastError(), ErrDuplicateKey);
    EXPECT_EQ(RecordCount(PERSON), 2);

    // Rewriting a record with its own key value is no duplicate; taking another's is.
    PER.ID = 2;
    SetKeyValue(PER_IDKEY);
    NextRecord(PERSON);
    EXPECT_FALSE(DuplicateKey(PERSON));
    PER.ID = 1;
    EXPECT_TRUE(DuplicateKey(PERSON));
    PER.LAST = "Changed";
    PutRecord(PERSON);
    EXPECT_EQ(LastError(), ErrDuplicateKey);
    // The refused rewrite left 1 in the buffer. The id goes back to 2 to read the stored record,
    // whose name must still be Ann.
    PER.ID = 2;
    SetKeyValue(PER_IDKEY);
    NextRecord(PERSON);
    EXPECT_EQ(PER.LAST, "Ann");

    // Two notes with the same owner: the second is refused, whatever the case of the owner code,
    // and DuplicateKey then names the key, although the first one is still the current record.
    ClearValue(NOTE);
    NOT.OWNER = "Peo";
    NOT.OWNERID = 7;
    AddRecord(NOTE);
    EXPECT_EQ(LastError(), 0);
    NOT.OWNER = "PEO";
    AddRecord(NOTE);
    EXPECT_EQ(LastError(), ErrDuplicateKey);
    EXPECT_TRUE(DuplicateKey(NOT_ACCESSKEY));
    EXPECT_EQ(KeyPosition(NOT_ACCESSKEY), "") << "a refused add leaves no current record";
}

TEST_F(Files, RecordsKeepEveryFieldTheMemoAndTheirLayout)
{
    ClearValue(NOTE);
    NOT.OWNER = "Peo";
    NOT.OWNERID = -123456;
    NOT.TITLE = "Müller äö";  // 12 bytes: cut before the character that would not fit
    std::string text = "line one\r\nline two ends here";
    std::memcpy(NOT_TEXT, text.data(), text.size());
    // The memo is a fixed buffer without a terminator, so the rest is filled with spaces, which
    // TrimRight takes off again below.
    std::memset(NOT_TEXT + text.size(), ' ', sizeof NOT_TEXT - text.size());
    AddRecord(NOTE);
    ASSERT_EQ(LastError(), 0);
    // The kept text takes 10 bytes, since both umlauts take two, and the final ö would need bytes
    // 11 and 12.
    EXPECT_EQ(NOT.TITLE.str(), "Müller ä");

    const unsigned char* raw = reinterpret_cast<const unsigned char*>(&NOT);
    // -123456 is FFFE1DC0 in hex, so its lowest byte C0 comes first and its highest, FF, lies at
    // offset 6. The number follows the three bytes before it without padding.
    EXPECT_EQ(raw[3], 0xC0);  // -123456 little-endian at offset 3
    EXPECT_EQ(raw[6], 0xFF);

    // Clearing the buffer makes sure the values checked below come from the file and are not left
    // over from the add.
    ClearValue(NOTE);
    EXPECT_EQ(static_cast<int>(NOT.OWNERID), 0);
    EXPECT_EQ(std::string(NOT_TEXT, 3), "   ");
    SetKeyOrder(NOT_ACCESSKEY);
    NextRecord(NOTE);
    ASSERT_EQ(LastError(), 0);
    EXPECT_EQ(static_cast<int>(NOT.OWNERID), -123456);
    EXPECT_EQ(NOT.TITLE.str(), "Müller ä");
    EXPECT_EQ(std::string(TrimRight({NOT_TEXT, sizeof NOT_TEXT})), text);
}

TEST_F(Files, NoSequentialReadScansTheTableOrSorts)
{
    for (const File* f : {&PERSON, &NOTE})
        for (const auto& plan : sqlite::ExplainReadPlans(*f)) {
            // A read from an end of the order walks the index from there; every other one seeks.
            if (plan.find(" WHERE ") != std::string::npos) {
                EXPECT_EQ(plan.find("SCAN " + f->label), std::string::npos) << plan;
                EXPECT_NE(plan.find("SEARCH " + f->label), std::string::npos) << plan;
            }
            // SQLite names a temporary B-tree when it must sort rows itself, which means no index
            // supplied the order.
            EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
            EXPECT_EQ(plan.find("ERROR"), std::string::npos) << plan;
        }
}

TEST_F(Files, OperationsOnAClosedFileReportIt)
{
    CloseFile(PERSON);
    NextRecord(PERSON);
    EXPECT_EQ(LastError(), ErrNotOpen);
    AddRecord(PERSON);
    EXPECT_EQ(LastError(), ErrNotOpen);
    FileOpen(PERSON);
    EXPECT_EQ(LastError(), 0);
    // A second open of an open file is an error of its own and not a silent success.
    FileOpen(PERSON);
    EXPECT_EQ(LastError(), ErrAlreadyOpen);
}

}  // namespace
