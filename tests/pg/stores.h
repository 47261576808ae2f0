#pragma once
// The two keyed-file stores as a test parameter: the embedded SQLite files in a fresh data folder,
// or a fresh schema on the PostgreSQL server named by ZELMORAN_TEST_PG (scripts/pg_cluster.sh
// starts one; without it the PostgreSQL cases are skipped, except in CI, where CI is set and a
// missing server fails them: they must never pass there by not running). Other stations are this binary started
// again (tests/files/station.h); they inherit the store through ZELMORAN_DATABASE.
#include "runtime/files/files.h"
#include "tests/files/fixture.h"
#include "tests/files/station.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace stores {

enum class Store { SQLite, PostgreSQL };

inline std::string Name(const ::testing::TestParamInfo<Store>& i)
{
    return i.param == Store::SQLite ? "SQLite" : "PostgreSQL";
}

// Runs a program with arguments (no shell) and returns its exit status and what it printed.
inline int Run(const std::vector<std::string>& argv, std::string* output = nullptr)
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return -1;  // a server started here must not keep it open
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        std::vector<char*> a;
        for (auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        ::execvp(a[0], a.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buf[512];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// SQL through the server's own client, as an outside tool would run it.
inline int Psql(const std::string& conninfo, const std::string& sql, std::string* output = nullptr)
{
    return Run({"psql", "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-d", conninfo, "-c", sql}, output);
}

// SQL on an SQLite file through the sqlite3 tool.
inline int Sqlite(const std::string& file, const std::string& sql, std::string* output = nullptr)
{
    return Run({"sqlite3", file, sql}, output);
}

// The test server's connection; none when ZELMORAN_TEST_PG is unset or empty.
inline const char* ServerConnection()
{
    const char* c = std::getenv("ZELMORAN_TEST_PG");
    return c && *c ? c : nullptr;
}

inline bool InCi()
{
    const char* ci = std::getenv("CI");
    return ci && *ci && std::string(ci) != "false" && std::string(ci) != "0";
}

}  // namespace stores

// Skips (locally) or fails (in CI) the calling test or SetUp when there is no PostgreSQL server.
#define ZELMO_REQUIRE_PG_SERVER()                                                                        \
    do {                                                                                                 \
        if (!::stores::ServerConnection()) {                                                             \
            if (::stores::InCi())                                                                        \
                GTEST_FAIL() << "CI is set but ZELMORAN_TEST_PG is not: the PostgreSQL cases cannot run";  \
            else                                                                                         \
                GTEST_SKIP() << "no PostgreSQL server: set ZELMORAN_TEST_PG (scripts/pg_cluster.sh start)"; \
        }                                                                                                \
    } while (0)

namespace stores {

// One test's store: a fresh data folder, and on PostgreSQL a fresh schema made current through the
// connection's search_path.
class StoreScope {
public:
    explicit StoreScope(Store s) : store_(s)
    {
        if (s == Store::SQLite) {
            ::unsetenv("ZELMORAN_DATABASE");
            return;
        }
        static int n = 0;
        schema_ = "zt_" + std::to_string(::getpid()) + "_" + std::to_string(++n);
        base_ = ServerConnection();
        std::string out;
        created_ = Psql(base_, "CREATE SCHEMA " + schema_, &out) == 0;
        EXPECT_TRUE(created_) << out;
        conninfo_ = base_ + " options='-csearch_path=" + schema_ + "'";
        ::setenv("ZELMORAN_DATABASE", conninfo_.c_str(), 1);
    }
    ~StoreScope()
    {
        ::unsetenv("ZELMORAN_DATABASE");
        if (created_) Psql(base_, "DROP SCHEMA " + schema_ + " CASCADE");
    }
    StoreScope(const StoreScope&) = delete;
    StoreScope& operator=(const StoreScope&) = delete;

    Store store() const { return store_; }
    const std::string& conninfo() const { return conninfo_; }
    // Runs one of two statements, as the store's own tool would: for SQLite on the file
    // "<label>.db", for PostgreSQL in the test's schema.
    int tamper(const std::string& label, const std::string& sqliteSql, const std::string& pgSql,
               std::string* output = nullptr) const
    {
        return store_ == Store::SQLite ? Sqlite(label + ".db", sqliteSql, output) : Psql(conninfo_, pgSql, output);
    }

private:
    Store store_;
    std::string base_, schema_, conninfo_;
    bool created_ = false;
};

// A parameterised test with its store set up before the data folder's files are made.
class StoreTest : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        if (GetParam() == Store::PostgreSQL) ZELMO_REQUIRE_PG_SERVER();
        scope_ = std::make_unique<StoreScope>(GetParam());
    }
    void TearDown() override
    {
        for (zrt::File* f : opened_) zrt::CloseFile(*f);
        opened_.clear();
        scope_.reset();
    }
    // Creates and opens files, and closes them at the end of the test.
    void openAll(std::initializer_list<zrt::File*> files)
    {
        for (zrt::File* f : files) {
            zrt::FileCreate(*f);
            ASSERT_EQ(zrt::LastError(), 0) << f->label << " " << zrt::LastErrorText();
            zrt::FileOpen(*f);
            ASSERT_EQ(zrt::LastError(), 0) << f->label << " " << zrt::LastErrorText();
            opened_.push_back(f);
        }
    }
    const StoreScope& scope() const { return *scope_; }
    // Did SetUp stop early (no server: skipped, or failed in CI)?
    bool stopped() const { return IsSkipped() || HasFatalFailure(); }

    station::TempDir dir;  // first: the stations' output and the SQLite files lie here

private:
    std::unique_ptr<StoreScope> scope_;
    std::vector<zrt::File*> opened_;
};

// The identity at the end of a position ("...#<id>").
inline long long IdOf(const std::string& position)
{
    auto at = position.rfind('#');
    return at == std::string::npos ? -1 : std::stoll(position.substr(at + 1));
}

}  // namespace stores
