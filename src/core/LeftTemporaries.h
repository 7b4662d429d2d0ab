#pragma once

#include "platform/files/AtomicFile.h"

#include <QString>
#include <QStringList>

#include <functional>

// The temporary files of the exchange export (its file and the side files it copies beside it), of the table
// backups (into a database file, a dBASE table and its memo file, a workbook) and of the query result save. Such a run
// writes each file under a hidden name beside its target (".<target>.XXXXXX", a database with the engine's files beside
// it) and renames it into place at the end; a run that is killed leaves them there, where nothing else would ever
// remove them.
//
// Before a temporary exists, its folder and name go into a record in the data folder (a checked write, synced); a
// record that cannot be written stops the run before it makes the temporary. Once the temporary is renamed into place
// or removed, its name leaves the record with the record's next write, at the latest as the run ends (a name whose
// file is gone is passed over). Files that are put in place together (a dBASE table and its memo file) are recorded
// as one commit before the first of them is renamed, with the replaced files kept beside them; no file of it is
// renamed unless that record was written. A commit cut off is finished (or, when it was being undone, undone) by what
// reads the record next, renaming onto a target only what the commit expects to stand there: a target that holds
// anything else (the user's file) is left, and the start names it with the program's file beside it. The next start
// and the next export or backup do that, and remove the temporaries that the record still names; what lies in a
// folder that is away now (a removable disk) stays recorded until it is back.
//
// Each entry names the run's owner file in the data folder (by its absolute name), which the run holds locked (an
// open-file-description lock) for as long as its temporaries may stand; the system drops the lock when the run's
// process ends, killed or not. What reads the record leaves the temporaries and commits of a run that is alive
// (another process over the same program folder, or over a copy of it: the record names absolute folders) and keeps
// their entries; an entry whose owner lock is free or gone, or that names none (a record of an older version), was
// left by a run that has ended. The record is read, changed and written under a lock of its own, so that runs never
// write over each other's entries.
//
// The record is read as the program's own and nothing more: only names of the temporaries' form, each in the folder
// recorded with it (a real folder, reached through no symbolic link); a file under such a name that is not a plain
// file or a link is left alone. A record that is too large, cannot be read or names the database or the engine's
// files beside it is set aside (renamed beside itself), and the run or the start goes on.
namespace LeftTemporaries {

// What a run writes: plain files, or a database, beside whose temporary the engine may keep its journal or log
// ("-journal", "-wal", "-shm"), removed with it.
enum class Kind { Files, Database };

// What removeLeft could not make whole, in the system's form.
struct Left
{
    QStringList notRemoved;  // files that could not be removed (their names stay for the next time)
    QStringList notReplaced; // targets holding a file a cut-off commit did not expect, each with the program's file
    QStringList away;        // folders of cut-off commits that are not there now (finished when they are back)
};

// Finishes or undoes what a killed commit left, removes every temporary that the record names (and its own
// temporary, the record being written when the run was killed), and drops from the record what is done. What a run
// that is alive recorded stays, recorded. The owner files of ended runs go. A commit
// whose target holds a file it did not expect stays in the record, marked as named when toBeNamed (the caller shows
// notReplaced to the user and then calls forgetNamed).
Left removeLeft(const QString& programFolder, bool toBeNamed = false);

// Drops from the record the commits that removeLeft marked as named: the user has been told of their files.
void forgetNamed(const QString& programFolder);

// Removes what a killed run left (removeLeft), then records every temporary that an AtomicFile of this thread makes
// while the returned watch lives, from before it exists until it is renamed into place or removed, and every commit
// of files together, under an owner lock that is held until nothing of the watch is left (an AtomicFile that outlives
// it keeps it). afterNoted, when given, runs once a name is recorded (before its file is made).
files::TemporaryWatch recordTemporaries(const QString& programFolder, Kind kind = Kind::Files,
                                        std::function<void(const QString& temporary)> afterNoted = {});

} // namespace LeftTemporaries
