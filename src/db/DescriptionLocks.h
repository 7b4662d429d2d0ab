#pragma once

namespace db {

// The engine's file locks held so that no stray descriptor can take them away.
//
// SQLite locks its files (the database, its "-shm") with POSIX record locks, which belong to the process: closing
// ANY descriptor of a file drops every such lock the process holds on it. Anything that opens and closes the
// database or its "-shm" on the side (a file list guessing a file's type from its first bytes, a desktop
// component loaded into the process) would so leave the open connections without their locks, and the next
// outside reader would believe itself alone, truncate "-shm" and rebuild the log index under the program's
// mapping of it.
//
// installDescriptionLocks() replaces the engine's "fcntl" and "close" system calls: every lock the engine asks
// for on a file is taken as an open-file-description lock on ONE description of that file kept for the purpose
// (opened again through /proc/self/fd, close-on-exec), whichever of the engine's descriptors it came through.
// Such a lock goes only when that description is closed, which happens when the engine closes its last
// descriptor of the file. Routing every request of the process through one description keeps the engine's own
// rules intact: its connections share one lock per file and may take it through one descriptor and give it up
// through another, exactly as with process-owned locks. To outside processes the locks are ordinary record
// locks (the two kinds conflict with each other as between any two owners).
//
// A forked child keeps none of them (its copies of the kept descriptions are closed at the fork), as it would
// keep no process-owned lock. Where the kernel or the file system does not take such locks for a file, that file
// is locked the ordinary way.
//
// Called once by configureEngine(), before the engine's first connection. Returns whether the locks are so held.
bool installDescriptionLocks();

} // namespace db
