#pragma once

#include "core/SideFiles.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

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
//
// An import stages the side files it brings under a hidden name beside their places (stagedPath()) before its
// commit, and records in the same transaction that they are to be moved in; the entry goes when they are. A
// staged file that no entry claims was left by a run that ended before its commit, and goes at the next start
// (removeStrays()), with the temporaries of side files that a run ended while writing.
//
// The journal lives in the database, so a commit that a crash's recovery drops takes its entry with it. For that
// case a small record outside the database (a hidden file in the work folder) keeps the numbers of the imported
// projects whose side files were moved in since the log was last copied into the database file as a whole: the
// next start names those whose rows are gone while their side files stand in the work folder (stranded()), and
// leaves the files where they are. The record is emptied once a complete checkpoint has put everything it names
// into the file itself.
namespace SideFileJournal {

// Inside the caller's transaction: the side files of oldNumber are to become those of newNumber. Returns the
// entry's id.
qint64 recordRenumbering(db::Database& db, const QString& programFolder, const QString& oldNumber,
                         const QString& newNumber);
// Inside the caller's transaction: the side files of number are to go. Returns the entry's id.
qint64 recordDeletion(db::Database& db, const QString& number);

// The bit of a kind of side file in the sets of files of an import entry.
int fileBit(SideFiles::Kind kind);
// The hidden name under which an import stages a side file of number beside its place in the work folder
// (work/.<side file name>.import), or nothing when the number cannot name a file.
std::optional<QString> stagedPath(const QString& programFolder, const QString& number, SideFiles::Kind kind);
// Copies source under that staged name (a checked write, synced). False when the number cannot name a file or
// the copy failed; *error then names the side file by its own place, not by the hidden name.
bool stageCopy(const QString& source, const QString& programFolder, const QString& number, SideFiles::Kind kind,
               QString* error);
// Inside the caller's transaction, with the rows of the imported project: the files staged for number are to be
// moved into place. moved: the kinds (fileBit()) moved over whatever stands there; asked: the kinds whose place
// was taken when they were staged, which only the user's answer after the commit puts in place (the run moves
// them itself); carrying the entry out removes them where they still stand. The entry remembers which file stood
// in the place of each moved kind (its size and the hash of its bytes, which a copy of the program folder keeps),
// so that a staged file lost before its move is told from one moved already also where it was to replace an older
// file. Returns the entry's id.
qint64 recordImport(db::Database& db, const QString& programFolder, const QString& number, int moved, int asked = 0);
// After the commit of import entries and before any of their files is moved: adds the entries' numbers to the
// record outside the database (a checked write, synced). False when the record could not be written (*error says
// why); the moves go ahead all the same, the record being a second line of defence behind the log.
bool notePlacing(db::Database& db, const QString& programFolder, const QList<qint64>& ids, QString* error = nullptr);
// Returns what empties the record as it stands now; to be called once a checkpoint begun after this call has
// copied the whole log into the database file (db::Database::checkpointInBackground, db::Database::checkpoint).
// A record that grew meanwhile is kept for the next checkpoint. Safe to call on any thread.
std::function<void()> forgetPlacingOnCheckpoint(const QString& programFolder);
// At the start, after replay() and before the record is emptied: the recorded numbers whose project has no row
// while a side file of theirs stands in its place and no journal entry names them still (a deleted or renumbered
// project's files are gone or renamed by then). Nothing is removed.
QStringList stranded(db::Database& db, const QString& programFolder);

// After the commit: renames or deletes the files of one entry and removes the entry when every file is done.
// Returns the files that could not be handled (the entry then stays for the next start). An entry whose old
// number belongs to a project again is dropped without touching its files: they are that project's now. An
// import entry whose project is gone meanwhile removes its staged files.
QStringList carryOut(db::Database& db, const QString& programFolder, qint64 id);
// The same for several entries, whose removal is then written in one transaction. *lost, where given, receives
// the side files that an import entry was to move in but that are neither under their staged name nor in their
// place (removed by something else meanwhile): nothing can bring them back, so the entry goes all the same and
// the caller tells the user which project lacks them.
QStringList carryOut(db::Database& db, const QString& programFolder, const QList<qint64>& ids,
                     QStringList* lost = nullptr);

// Carries out every entry left in the journal, oldest first. Returns the files that still could not be handled;
// *lost as with carryOut().
QStringList replay(db::Database& db, const QString& programFolder, QStringList* lost = nullptr);
// At the start, after replay(): removes from the work folder the staged files of imports that no entry claims,
// and the temporaries of side files and of staged files (".<name>.XXXXXX") that a run left when it ended while
// writing them. Returns the files that could not be removed.
QStringList removeStrays(db::Database& db, const QString& programFolder);

// For tests: called with the name of each point at which a crash may strike ("rows changed", "committed",
// "file done", "files done"); a test ends the process there to see what the next start makes of it.
void setFaultHook(std::function<void(const char* point)> hook);
void faultPoint(const char* point);

} // namespace SideFileJournal
