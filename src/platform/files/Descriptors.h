#pragma once

#include <QString>

// The process's file descriptors: whether there is room for a command that needs some, and the one sentence that
// names their shortage.
namespace files {

// How many more descriptors the process can open, counted up to upTo by opening them (and closing them again).
int freeDescriptors(int upTo);

// Whether a system error number says that the process (EMFILE) or the system (ENFILE) has no descriptor left.
bool outOfDescriptors(int err);

// The sentence that tells the user that too many files are open.
QString tooManyFilesSentence();

} // namespace files
