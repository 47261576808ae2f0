#pragma once
// The PostgreSQL keyed-file driver, for stations on several machines sharing one database server.
// The file API reaches it through driver::Keyed() when a connection is configured; the data tool,
// the tests and the benchmark use the views below.
#include "runtime/files/driver.h"

#include <string>
#include <vector>

namespace zrt::pg {

// The PostgreSQL connection the program is set up for, as a libpq connection string (or
// "service=NAME", read from libpq's service file): the environment variable ZELMORAN_DATABASE
// when it is set, else ZELMORAN.INI, section "Database", key "Connection". Empty: the embedded
// SQLite files.
std::string ConfiguredConnection();

// The driver itself, connecting (lazily) to ConfiguredConnection().
driver::KeyedDriver& Driver();

// Does the driver hold an open file or a transaction? While it does, the store is not switched.
bool InUse();

// Every sequential-read query the driver runs on an open file, each with the server's plan
// ("sql\n  plan lines"), so that a test can prove that no read scans the table or sorts.
std::vector<std::string> ExplainReadPlans(const File& f);

// The data tool names its store itself: this connection then wins over ConfiguredConnection().
void UseConnection(const std::string& conninfo);

// Drops the connection as a network cut would (the next operation reconnects). For tests.
void DropConnection();

}  // namespace zrt::pg
