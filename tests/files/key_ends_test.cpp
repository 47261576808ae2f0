// The lowest and highest value of a field for a key order: what a browse needs to stand before the
// first or after the last record of a range.
#include "tests/files/fixture.h"

#include <gmock/gmock.h>

using namespace zrt;
using namespace fixture;
using ::testing::ElementsAre;

namespace {

class KeyEnds : public Files {
protected:
    void SetUp() override
    {
        Files::SetUp();
        ASSERT_EQ(AddPerson(1, "Baker", "ann"), 0);
        ASSERT_EQ(AddPerson(2, "", "Blank"), 0);
        ASSERT_EQ(AddPerson(3, "Ångström", "Anders"), 0);
        ASSERT_EQ(AddPerson(4, "zed", "zz"), 0);
        ASSERT_EQ(AddPerson(5, "ZZ Top", "\xC5\xBD"), 0);  // Ž
        ASSERT_EQ(AddPerson(6, "Baker", ""), 0);
        ASSERT_EQ(AddPerson(7, "Baker", "Zoe"), 0);
        ASSERT_EQ(AddPerson(-2147483647 - 1, "Lowest", "number"), 0);
        ASSERT_EQ(AddPerson(2147483646, "Highest", "number"), 0);
    }
    // Stands at the key value in the buffer and reads one record in the direction given.
    int readFrom(const FileKey& key, bool forward)
    {
        SetKeyValue(key);
        EXPECT_EQ(LastError(), 0);
        forward ? NextRecord(PERSON) : PreviousRecord(PERSON);
        EXPECT_EQ(LastError(), 0);
        return PER.ID;
    }
};

TEST_F(KeyEnds, TheEndsOfAKeyOrderAreFoundFromTheLowestAndHighestValues)
{
    for (bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "quick scan" : "plain");
        SendToDriver(PERSON, quick ? "QUICKSCAN=on" : "QUICKSCAN=off");
        ClearValue(PERSON);
        SetFieldToKeyLowest(PERSON, &PER.LAST);
        SetFieldToKeyLowest(PERSON, &PER.FIRST);
        EXPECT_EQ(readFrom(PER_NAMEKEY, true), 2) << "the blank last name is the first";
        SetFieldToKeyHighest(PERSON, &PER.LAST);
        SetFieldToKeyHighest(PERSON, &PER.FIRST);
        EXPECT_EQ(readFrom(PER_NAMEKEY, false), 3) << "a non-ASCII name sorts last and is found";

        // A range: one last name, the first names from their lowest to their highest.
        ClearValue(PERSON);
        PER.LAST = "baker";
        SetFieldToKeyLowest(PERSON, &PER.FIRST);
        EXPECT_EQ(readFrom(PER_NAMEKEY, true), 6);
        PER.LAST = "BAKER";
        SetFieldToKeyHighest(PERSON, &PER.FIRST);
        EXPECT_EQ(readFrom(PER_NAMEKEY, false), 7);
        EXPECT_THAT(ReadAll(PERSON, false), ElementsAre(1, 6, 2));

        ClearValue(PERSON);
        SetFieldToKeyLowest(PERSON, &PER.ID);
        EXPECT_EQ(readFrom(PER_IDKEY, true), -2147483647 - 1);
        SetFieldToKeyHighest(PERSON, &PER.ID);
        EXPECT_EQ(readFrom(PER_IDKEY, false), 2147483646);
    }
    SendToDriver(PERSON, "QUICKSCAN=off");
}

TEST_F(KeyEnds, AnAddressThatStartsNoFieldIsAnError)
{
    SetFieldToKeyHighest(PERSON, reinterpret_cast<char*>(&PER.LAST) + 1);
    EXPECT_EQ(LastError(), ErrDriver);
    SetFieldToKeyLowest(PERSON, &NOT.TITLE);
    EXPECT_EQ(LastError(), ErrDriver);
}

}  // namespace
