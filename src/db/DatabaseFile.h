#pragma once

#include <QString>

namespace db {

// Whether path names the database file at databasePath or one of the files the engine keeps beside it (the
// write-ahead log "-wal", its index "-shm", a rollback journal "-journal"), also by another name (links, "..",
// letter case, of the whole path as well). Such a file is never a target of ours, nor opened by anything but the
// engine: closing any other descriptor of it drops the locks that the open connections hold. Decided by device and
// inode, or for a name that does not exist yet by its folder and file name; nothing is opened.
bool isDatabaseFile(const QString& path, const QString& databasePath);

} // namespace db
