#pragma once

// Qt paints large areas on the threads of its global pool, and each such thread makes its event dispatcher's
// wake-up descriptor when it starts; a thread that cannot have one ends the process (GLib's dispatcher stops it on
// a trap), wherever the painting happened. The pool's threads are therefore started once, at the start, while
// descriptors are there to have, and kept for the life of the process: a window painted later, when the process
// has run out of descriptors (a large import, other programs), needs none, and the work that ran out meets the
// engine's refusal ("打开的文件太多…") instead, on its own error path.
namespace PaintThreads {

// Starts and keeps the pool's threads, as many as the machine would use up to four, fewer when descriptors are
// short (a few are left for the database). Returns their number: 0 when not even one could be had, and the
// program cannot paint safely. Called once by main() right after the application object exists, before any other
// thread is started.
int hold();

} // namespace PaintThreads
