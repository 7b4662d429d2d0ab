#pragma once

#include <QString>

namespace db {

// The sentence a user reads for an SQLite result code (extended codes included) in the common cases: a
// read-only file, a full disk, a damaged file or one that is no database, a database in use, a file that cannot
// be opened, a disk error, a broken constraint, no memory; a general sentence for the other codes.
QString errorSentence(int code);

// What a database failure shows: the sentence for its code on a line before the engine's own text, so that a user
// never reads the engine's words alone. systemErrno is the engine's last system error (sqlite3_system_errno): a process
// out of file descriptors is told so, whatever the code.
QString errorText(int code, const QString& engineText, int systemErrno = 0);

// What a user reads when the process has no file descriptors left, for the database or anything else.
QString tooManyFilesSentence();

// Why the engine could not read the database file at path, opened read-only, when code comes from a cause beside
// the file rather than the file itself, as a sentence that names that cause; empty for any other failure. Two
// causes are told: a file kept with a write-ahead log whose shared-memory index ("-shm") is missing in a place
// that cannot be written (the engine can neither make the index nor read without it), and a file whose rollback
// journal holds an unfinished change, which a read-only opening cannot undo. Reads the file's header: call it
// once the failed connection is closed.
QString readRefusal(const QString& path, int code);

// Why the program cannot work on the database file at path, as a message for the user that names the file and
// says what to do; empty when it can. Refused: a file that is not an SQLite database (an empty one included), a
// file or folder that cannot be written, a disk with less than 1 MB free, a file that cannot be opened, and one
// that fails PRAGMA quick_check. Looks only: nothing in the file is changed.
QString unusableReason(const QString& path);

} // namespace db
