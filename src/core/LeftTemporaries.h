#pragma once

#include "platform/files/AtomicFile.h"

#include <QString>
#include <QStringList>

#include <functional>

// The temporary files of the exchange export and the table backups (into a database file, a dBASE table and its
// memo file, a workbook). Such a run writes its file under a hidden name beside its target (".<target>.XXXXXX",
// a database with the engine's journal beside it) and renames it into place at the end; a run that is killed leaves
// them there, where nothing else would ever remove them. Before anything is written into such a temporary its exact
// name goes into a record in the data folder (synced), and leaves it when the run is over; the next start and the next
// export or backup remove the temporaries that the record still names. Only names that the program itself made are
// removed, whatever lies beside them.
namespace LeftTemporaries {

// Adds the temporary's name to the record of programFolder (a checked write, synced). False when the record could
// not be written: the run goes ahead all the same. Does nothing without a program folder.
bool note(const QString& programFolder, const QString& temporary);
// Drops the name from the record once the temporary is renamed into place or removed; an empty record goes.
void forget(const QString& programFolder, const QString& temporary);
// Removes every temporary that the record names, with the engine's files beside it ("-journal", "-wal", "-shm"),
// and the names of those that are gone from the record. Returns the files that could not be removed (their names
// stay for the next time).
QStringList removeLeft(const QString& programFolder);

// Removes what a killed run left (removeLeft), then records every temporary that an AtomicFile of this thread makes
// while the returned watch lives, from the moment it exists until it is renamed into place or removed. afterNoted,
// when given, runs once a name is recorded.
files::TemporaryWatch recordTemporaries(const QString& programFolder,
                                        std::function<void(const QString& temporary)> afterNoted = {});

} // namespace LeftTemporaries
