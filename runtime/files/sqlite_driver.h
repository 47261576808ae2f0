#pragma once
// The SQLite keyed-file driver, the embedded default. The file API reaches it through
// driver::Keyed(); the data tool, tests and the benchmarks use the few extra views below.
#include "runtime/files/driver.h"

#include <string>
#include <vector>

namespace zrt::sqlite {

// Every sequential-read query the driver runs on an open file, each with SQLite's query plan
// ("sql\n  plan lines"), so that a test can prove that no read scans the table or sorts.
std::vector<std::string> ExplainReadPlans(const File& f);

// The driver itself, on the files of the current directory.
driver::KeyedDriver& Driver();

// The name on disk of a keyed file, relative to the current directory.
std::string DiskName(const File& f);

}  // namespace zrt::sqlite
