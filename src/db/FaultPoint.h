#pragma once

#include <QString>
#include <functional>

namespace db {

// For tests: the named points of the long writers at which a test steps in, as it fills a disk with the engine's
// writes (tests' EngineDiskFull). The hook is called with the point's name and what the point concerns (a table's
// name, or nothing); it may throw DbError to fail the work there, count the calls, or answer true to send the
// writer down the path the point names. Without a hook, a point costs one test of a flag.
//
// The points (answer: what true does):
//   "import: one by one"   (true: the exchange import writes every project on its own, no group copies)
//   "import: one key"      (true: every project number has one key, as though their hashes were all the same)
//   "import: attach"       before the exchange file is attached for the group copies
//   "import: table"        before each table of a project written on its own, with the table's name
//   "import: copy"         before each statement of a group copy, with the table's name
//   "import: commit"       before a group of the import is committed
//   "export: table"        before each table of an exchange export is written, with the table's name
//   "backup: table"        before each table of a table backup into a database file is written, with its name
//   "init: table"          before each table is emptied by the system initialisation, with the table's name
using FaultHook = std::function<bool(const char* point, const QString& subject)>;
void setFaultHook(FaultHook hook);

bool faultHookSet();
// Calls the hook, when one is set, and returns its answer (false without one).
bool faultPoint(const char* point, const QString& subject = QString());

} // namespace db
