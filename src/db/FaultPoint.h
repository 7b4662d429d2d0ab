#pragma once

#include <QString>
#include <functional>
#include <string_view>

namespace db {

// For tests: the named points of the long writers at which a test steps in, as it fills a disk with the engine's
// writes (tests' EngineDiskFull). The hook is called with the point's name and what the point concerns (a table's
// name, or nothing); it may throw DbError to fail the work there, count the calls, or answer true to send the
// writer down the path the point names. Without a hook, a point costs one test of a flag.
//
// The points are named by the constants below, which both the writers and the tests use (answer: what true does).
// The file calls of platform/files (creating, writing, renaming, removing a file) are counted by files::setCallHook,
// for tests that end a run at each of them in turn.
namespace fault {
// true: the exchange import writes every project on its own, no group copies
inline constexpr char ImportOneByOne[] = "import: one by one";
// true: every project number has one key, as though their hashes were all the same
inline constexpr char ImportOneKey[] = "import: one key";
// before the exchange file is attached for the group copies
inline constexpr char ImportAttach[] = "import: attach";
// before each table of a project written on its own, with the table's name
inline constexpr char ImportTable[] = "import: table";
// before each statement of a group copy, with the table's name
inline constexpr char ImportCopy[] = "import: copy";
// before a group of the import is committed
inline constexpr char ImportCommit[] = "import: commit";
// before each table of an exchange export is written, with the table's name
inline constexpr char ExportTable[] = "export: table";
// before each table of a table backup into a database file is written, with its name
inline constexpr char BackupTable[] = "backup: table";
// once the name of a temporary of a table backup (a dBASE table or its memo file, a workbook) is recorded, before
// the file is made, with its name
inline constexpr char BackupTemporary[] = "backup: temporary";
// before each table is emptied by the system initialisation, with the table's name
inline constexpr char InitTable[] = "init: table";

// Whether the point a hook is called with is the one named.
inline bool is(const char* point, const char* name)
{
    return point && name && std::string_view(point) == std::string_view(name);
}
} // namespace fault

using FaultHook = std::function<bool(const char* point, const QString& subject)>;
void setFaultHook(FaultHook hook);

bool faultHookSet();
// Calls the hook, when one is set, and returns its answer (false without one).
bool faultPoint(const char* point, const QString& subject = QString());

} // namespace db
