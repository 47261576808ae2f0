#pragma once
// A fresh data folder, configuration folder and temporary folder per test, the robot, people and
// telephones seeded through the file API, and poppler's tools to read the PDFs printing makes.
#include "data/records.h"
#include "runtime/report/report.h"
#include "runtime/robot/robot.h"
#include "tests/files/station.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace reportstest {

namespace fs = std::filesystem;

// Runs a command whose arguments are file names we made ourselves; returns its standard output.
inline std::string Capture(const std::string& command)
{
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    ::pclose(p);
    return out;
}

inline std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

inline int PdfPages(const fs::path& pdf)
{
    std::string info = Capture("pdfinfo " + Quoted(pdf) + " 2>/dev/null");
    auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// The text of one page (1-based) as pdftotext reads it.
inline std::string PdfText(const fs::path& pdf, int page)
{
    return Capture("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + Quoted(pdf) + " - 2>/dev/null");
}

inline bool HavePoppler() { return !Capture("command -v pdftotext pdfinfo 2>/dev/null").empty(); }

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dir.path() / "config");
        fs::create_directories(dir.path() / "tmp");
        ::setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
        oldTmp_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
        ::setenv("TMPDIR", tmp().c_str(), 1);
        zrt::OverridePrintTarget((dir.path() / "printed.pdf").string());
        TakeIntoUse(PEOPLE);
        TakeIntoUse(TELEPHONE);
    }
    void TearDown() override
    {
        while (UsageCounter(TELEPHONE) > 0) GiveBack(TELEPHONE);
        while (UsageCounter(PEOPLE) > 0) GiveBack(PEOPLE);
        zrt::OverridePrintTarget("");
        zrt::TraceBands({});
        if (oldTmp_.empty()) ::unsetenv("TMPDIR");
        else ::setenv("TMPDIR", oldTmp_.c_str(), 1);
    }

    fs::path tmp() const { return dir.path() / "tmp"; }
    fs::path printed() const { return dir.path() / "printed.pdf"; }
    // Whatever is left in the temporary folder: page files or their folders.
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> left;
        for (auto& e : fs::recursive_directory_iterator(tmp())) left.push_back(e.path().string());
        return left;
    }

    void AddPerson(int id, const std::string& first, const std::string& last, const std::string& company = "",
                   const std::string& position = "")
    {
        zrt::ClearValue(PEOPLE);
        PEO.ROLSYSID = id;
        PEO.FIRSTNAME = first;
        PEO.LASTNAME = last;
        PEO.COMPANY = company;
        PEO.POSITION = position;
        zrt::AddRecord(PEOPLE);
        ASSERT_EQ(zrt::LastError(), 0);
    }
    void AddPhone(int person, const std::string& location, int area, int phone)
    {
        zrt::ClearValue(TELEPHONE);
        TEL.ROLSYSID = person;
        TEL.LOCATION = location;
        TEL.AREA = static_cast<std::int16_t>(area);
        TEL.PHONE = phone;
        zrt::AddRecord(TELEPHONE);
        ASSERT_EQ(zrt::LastError(), 0);
    }
    // n people "Person0001" ... in name order, each with `phones` telephones.
    void AddPeople(int n, int phones = 0)
    {
        zrt::BeginTransaction(10, {&PEOPLE, &TELEPHONE});
        for (int i = 1; i <= n; ++i) {
            char last[32];
            std::snprintf(last, sizeof last, "Person%04d", i);
            AddPerson(i, "Pat", last, "Company " + std::to_string(i));
            for (int k = 1; k <= phones; ++k) AddPhone(i, "Loc" + std::to_string(k), 500 + k, 5550000 + i);
        }
        zrt::CommitTransaction();
    }

    station::TempDir dir;
    zrt::robot::Robot robot;

private:
    std::string oldTmp_;
};

}  // namespace reportstest
