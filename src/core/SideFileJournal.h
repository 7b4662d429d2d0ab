#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Database;
}

// Keeps a project's side files in step with its rows across a crash. A renumbering or a deletion writes one
// entry into the journal table 附属文件待办 inside the same transaction as its row change; only after the commit
// are the side files renamed or deleted, and the entry goes when they are. Whatever a crash or a failed file
// operation leaves in the journal is carried out at the next start (replay()), so that no file outlives its
// project or stays behind under a number that is no longer used.
//
// Every step is safe to repeat: a renaming entry remembers which of the old files existed when it was written,
// so a file already renamed is not renamed again, and a file that stood under the new number before (left
// behind by an earlier project) is removed rather than taken over.
namespace SideFileJournal {

// Inside the caller's transaction: the side files of oldNumber are to become those of newNumber. Returns the
// entry's id.
qint64 recordRenumbering(db::Database& db, const QString& programFolder, const QString& oldNumber,
                         const QString& newNumber);
// Inside the caller's transaction: the side files of number are to go. Returns the entry's id.
qint64 recordDeletion(db::Database& db, const QString& number);

// After the commit: renames or deletes the files of one entry and removes the entry when every file is done.
// Returns the files that could not be handled (the entry then stays for the next start). An entry whose old
// number belongs to a project again is dropped without touching its files: they are that project's now.
QStringList carryOut(db::Database& db, const QString& programFolder, qint64 id);

// Carries out every entry left in the journal, oldest first. Returns the files that still could not be handled.
QStringList replay(db::Database& db, const QString& programFolder);

// For tests: called with the name of each point at which a crash may strike ("rows changed", "committed",
// "file done", "files done"); a test ends the process there to see what the next start makes of it.
void setFaultHook(std::function<void(const char* point)> hook);
void faultPoint(const char* point);

} // namespace SideFileJournal
