#pragma once
// What the file-API benchmarks share: PEOPLE files of random names made once under
// ./bench-data/, a raw SQLite connection to the same file, and the dataset each benchmark size
// switches to. A header of the benchmarks only.
#include "data/data_files.h"
#include "runtime/files/files.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <utility>

namespace benchdata {

// A pronounceable name of 2 to 4 syllables from the first `syllables` of the table, capitalised.
inline std::string NameFor(std::mt19937& rng, int syllables = 16)
{
    static const char* syl[] = {"ka", "lo", "mi", "ne", "ro", "sa", "tu", "vi", "ba", "de", "fo", "gu", "ha", "jo", "we", "ye"};
    std::string s;
    int parts = 2 + static_cast<int>(rng() % 3);
    for (int i = 0; i < parts; ++i) s += syl[rng() % static_cast<unsigned>(syllables)];
    s[0] = static_cast<char>(s[0] - 32);
    return s;
}

// The raw side's connection: the file as SQLite's own API sees it.
inline sqlite3* OpenRaw(const std::string& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    return db;
}

// How one benchmark's people look: its folder under ./bench-data/, its random seed, the last and
// first name of person `id` (drawn from the generator, in that order), the position every person has,
// and the syllables the company names are made of.
struct PeopleRecipe {
    std::string folder;
    unsigned seed = 7;
    std::function<std::pair<std::string, std::string>(std::mt19937&, int id)> name;
    std::string position;
    int syllables = 16;
};

// Goes into the recipe's folder for `n` people and makes its PEOPLE.db there the first time:
// the file created through the file API (its declaration and keys), the rows put in raw.
inline void MakePeople(const PeopleRecipe& recipe, int n)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::path("bench-data") / recipe.folder;
    fs::create_directories(dir);
    fs::current_path(dir);
    if (fs::exists("PEOPLE.db")) return;
    std::fprintf(stderr, "generating %d people...\n", n);
    zrt::FileCreate(PEOPLE);
    sqlite3* db = OpenRaw("PEOPLE.db");
    sqlite3_exec(db, "PRAGMA synchronous = OFF; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO PEOPLE (ROLSYSID, LASTNAME, FIRSTNAME, COMPANY, POSITION, PBKSYSID) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, 0)", -1, &ins, nullptr);
    std::mt19937 rng(recipe.seed);
    for (int id = 1; id <= n; ++id) {
        auto [last, first] = recipe.name(rng, id);
        std::string company = NameFor(rng, recipe.syllables) + " Ltd";
        sqlite3_bind_int(ins, 1, id);
        sqlite3_bind_text(ins, 2, last.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, first.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 4, company.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 5, recipe.position.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Every benchmark works on the file of its size: PEOPLE (file API) and `raw` on the same file.
struct Dataset {
    std::function<PeopleRecipe(int n)> recipe;
    int n = 0;
    sqlite3* raw = nullptr;
    std::filesystem::path home = std::filesystem::current_path();

    void use(int size)
    {
        if (n == size) return;
        if (raw) sqlite3_close(raw);
        zrt::CloseFile(PEOPLE);
        std::filesystem::current_path(home);
        MakePeople(recipe(size), size);
        zrt::FileOpen(PEOPLE);
        raw = OpenRaw("PEOPLE.db");
        n = size;
    }
};

// A fresh private working folder (with its own configuration folder) for a benchmark that runs a
// procedure, removed afterwards.
struct TempFolder {
    TempFolder()
    {
        namespace fs = std::filesystem;
        std::string tmpl = (fs::temp_directory_path() / "zelmo-bench-XXXXXX").string();
        path = ::mkdtemp(tmpl.data());
        old = fs::current_path();
        fs::current_path(path);
        fs::create_directories(path / "config");
        ::setenv("XDG_CONFIG_HOME", (path / "config").c_str(), 1);
    }
    ~TempFolder()
    {
        std::filesystem::current_path(old);
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::filesystem::path path, old;
};

}  // namespace benchdata
