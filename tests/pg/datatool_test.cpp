// zelmoran-data: a copy SQLite -> PostgreSQL -> SQLite gives the same files row for row, identities
// and memos included; check finds what an outside tool broke, and bad input is refused clearly.
#include "data/records.h"
#include "tests/pg/stores.h"

#include <gmock/gmock.h>

#include <filesystem>

using namespace zrt;
using namespace stores;
using ::testing::HasSubstr;

namespace {

const std::string kTool = std::string(ZELMO_TEST_BINARY_DIR) + "/datatool/zelmoran-data";
File* const kData[] = {&PEOPLE, &TELEPHONE, &PHONEBK, &NOTES};

class DataTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a server this returns from SetUp, so scope_ stays null and TearDown's reset has
        // nothing to drop.
        ZELMO_REQUIRE_PG_SERVER();
        ::unsetenv("ZELMORAN_DATABASE");
        // Some records of every file in an SQLite folder, with gaps in the identities and a memo.
        for (File* f : kData) {
            FileCreate(*f);
            FileOpen(*f);
            ASSERT_EQ(LastError(), 0) << f->label;
        }
        // Every third person is "smith" (3, 6, ... 39) and the others "Müller", so the name key
        // meets both letter cases and a non-ASCII letter. PBKSYSID runs 0 to 3, where 0 matches no
        // book added below.
        for (int id = 1; id <= 40; ++id) {
            ClearValue(PEOPLE);
            PEO.ROLSYSID = id;
            PEO.LASTNAME = id % 3 ? "Müller" : "smith";
            PEO.FIRSTNAME = "P" + std::to_string(id);
            // Both kinds of quote are in the value, so a copy that pasted values into SQL text
            // would break on it.
            PEO.COMPANY = "It's \"quoted\"";
            PEO.PBKSYSID = static_cast<std::uint8_t>(id % 4);
            AddRecord(PEOPLE);
            ClearValue(TELEPHONE);
            TEL.ROLSYSID = id;
            TEL.LOCATION = "Home";
            TEL.AREA = 555;
            TEL.PHONE = 1000000 + id;
            AddRecord(TELEPHONE);
            ClearValue(NOTES);
            NTS.OWNERFILE = "Peo";
            NTS.OWNERSYSID = id;
            NTS.TITLE = "Note";
            // The memo holds a line break and differs per person, so notes swapped between records
            // would show in the dumps.
            NTS_NOTES = "Line one\nline two, " + std::to_string(id);
            AddRecord(NOTES);
            ASSERT_EQ(LastError(), 0);
        }
        // Book 3 is deleted again below, which leaves books 1 and 2. People with id % 4 == 3 still
        // carry its number, and check is expected to report no fault for them.
        for (int id = 1; id <= 3; ++id) {
            ClearValue(PHONEBK);
            PBK.SYSID = id;
            PBK.DESC = "Book " + std::to_string(id);
            AddRecord(PHONEBK);
        }
        // The last records deleted: their identities must not come back in the copies.
        DeleteCurrent(PHONEBK);
        // Person 41 exists only for a moment. The highest identity given out is then above the
        // last row kept, and 41 is a number that notes can be wrongly given to.
        ClearValue(PEOPLE);
        PEO.ROLSYSID = 41;
        AddRecord(PEOPLE);
        DeleteCurrent(PEOPLE);
        ASSERT_EQ(LastError(), 0);
        // The files are closed before the store changes, so their records are made and finished in
        // SQLite.
        for (File* f : kData) CloseFile(*f);
        scope_ = std::make_unique<StoreScope>(Store::PostgreSQL);
        ::unsetenv("ZELMORAN_DATABASE");  // the tool is told its stores, it reads no configuration
    }
    // Dropping the scope removes the schema with the tables a copy made in it.
    void TearDown() override { scope_.reset(); }
    // Returns the tool's exit status. The output holds both its standard output and its error
    // stream, so a test can look for a message without knowing which one it went to.
    int tool(const std::vector<std::string>& args, std::string* out = nullptr)
    {
        std::vector<std::string> argv{kTool};
        argv.insert(argv.end(), args.begin(), args.end());
        return stores::Run(argv, out);
    }
    static std::string Dump(const std::string& file, const std::string& label)
    {
        std::string out;
        // sqlite_sequence keeps the highest identity SQLite has given out, even after that row is
        // deleted. Comparing it as well as the rows shows whether a copy would hand out a deleted
        // identity again.
        Sqlite(file, "SELECT * FROM " + label + " ORDER BY record_id; SELECT seq FROM sqlite_sequence;", &out);
        return out;
    }

    station::TempDir dir;
    std::unique_ptr<StoreScope> scope_;
};

TEST_F(DataTool, ACopyThereAndBackGivesTheSameFilesRowForRow)
{
    std::string out;
    // The connection string carries the search_path of this test's schema, so the tool's tables
    // land there.
    std::string pg = "postgresql:" + scope_->conninfo();
    ASSERT_EQ(tool({"copy", "sqlite:" + dir.path().string(), pg}, &out), 0) << out;
    EXPECT_THAT(out, HasSubstr("PEOPLE: 40 records copied"));
    ASSERT_EQ(tool({"check", pg}, &out), 0) << out;

    auto back = dir.path() / "back";
    std::filesystem::create_directory(back);
    ASSERT_EQ(tool({"copy", pg, back.string()}, &out), 0) << out;
    for (File* f : kData) {
        SCOPED_TRACE(f->label);
        std::string before = Dump(f->label + ".db", f->label);
        // Two empty dumps would compare equal, so the original must first prove to hold something.
        EXPECT_GT(before.size(), 10u);
        EXPECT_EQ(Dump((back / (f->label + ".db")).string(), f->label), before);
    }
    // The copies open as our files, in name order without regard to case.
    ASSERT_EQ(::chdir(back.c_str()), 0);
    // The name is resolved in the working folder, hence the change into the copy's folder first.
    FileOpen(PEOPLE);
    ASSERT_EQ(LastError(), 0) << LastErrorText();
    SetKeyOrder(PEO_NAMEKEY);
    NextRecord(PEOPLE);
    EXPECT_EQ(PEO.LASTNAME.str(), "Müller");  // before "smith": only ASCII letters fold
    CloseFile(PEOPLE);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);

    // A copy into files that hold records is refused.
    EXPECT_EQ(tool({"copy", "sqlite:" + dir.path().string(), pg}, &out), 2);
    EXPECT_THAT(out, HasSubstr("already holds"));
}

TEST_F(DataTool, CheckFindsAnOrphanTelephonePlantedFromOutside)
{
    std::string out;
    ASSERT_EQ(tool({"check", dir.path().string()}, &out), 0) << out;
    EXPECT_THAT(out, HasSubstr("no fault found"));
    ASSERT_EQ(Sqlite("TELEPHONE.db", "INSERT INTO TELEPHONE (ROLSYSID, LOCATION, AREA, PHONE) VALUES (999, 'Nowhere', 1, 2)"),
              0);
    // Deleting person 5's note is no fault, since a person may have none. Note 6 moves to person
    // 41, deleted in SetUp, so with the planted telephone the count is 2.
    ASSERT_EQ(Sqlite("NOTES.db", "DELETE FROM NOTES WHERE OWNERSYSID = 5; UPDATE NOTES SET OWNERSYSID = 41 WHERE OWNERSYSID = 6"), 0);
    // Status 1 means faults were found, while the refused copy in the test above gives 2.
    EXPECT_EQ(tool({"check", "sqlite:" + dir.path().string()}, &out), 1);
    EXPECT_THAT(out, HasSubstr("belongs to person 999, who does not exist"));
    EXPECT_THAT(out, HasSubstr("NOTES record 6 belongs to person 41"));
    EXPECT_THAT(out, HasSubstr("2 fault(s) found"));
}

TEST_F(DataTool, BadInputIsRefusedWithAReason)
{
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{}, "usage"},
        {{"move", "a", "b"}, "usage"},
        {{"check", "/nonexistent/folder"}, "not a folder"},
        {{"copy", ".", "."}, "from one kind of store to the other"},
        {{"check", "postgresql:"}, "no connection"},
        {{"check", "postgresql:host=/nonexistent dbname=x"}, "cannot connect"},
    };
    // The host that begins with a slash is a socket folder to the PostgreSQL client, so that case
    // fails without any network.
    for (const auto& c : cases) {
        std::string out;
        EXPECT_NE(tool(c.args, &out), 0);
        EXPECT_THAT(out, HasSubstr(c.says)) << out;
    }
}

}  // namespace
