#pragma once

#include <QString>

namespace db {

class Database;

// A connection's settings beyond its statements: those with which it reads a file from outside, attached to it,
// and what it can tell of the files it holds open.

// Defensive mode, whether the schema's contents are trusted to run, and the largest value (bytes) it holds.
struct Safeguards
{
    bool defensive = false;
    bool trustedSchema = true;
    int maxValueBytes = 0;
};
Safeguards safeguards(const Database& db);
void setSafeguards(Database& db, const Safeguards& settings);

// Whether the database open as `schema` is open read-only.
bool isReadOnly(const Database& db, const QString& schema);
// Whether the file open as `schema` no longer lies under its path (another file renamed over it, or it removed,
// since it was opened); true too when the engine cannot tell.
bool hasMoved(const Database& db, const QString& schema);

// Copies the main database of `from` page by page over the main database of `to` (the engine's backup).
// Throws DbError.
void copyPages(Database& from, Database& to);

} // namespace db
