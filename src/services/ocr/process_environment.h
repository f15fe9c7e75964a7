#pragma once

// Settings of the process's own environment that must be in place before any library reads
// them, which for some happens before main() runs.
namespace ProcessEnvironment {

// Tesseract parallelises with OpenMP, and on this kind of input that costs far more than it
// gains: a paragraph takes about three times as long with the default thread count as with
// one thread. libgomp reads its limit from the environment once, when it is loaded, and
// libvips loads it before main(), so setting OMP_THREAD_LIMIT from inside the program comes
// too late. This sets OMP_THREAD_LIMIT=1 when the user has not chosen a value and, when
// libgomp is already loaded, starts the program again once (the same executable with the
// same arguments) so that the limit takes effect. Call it first thing in main(), before
// anything starts threads or acquires resources; `argv` is main's argv. Returns only when no
// restart is needed or the restart failed (the program then runs, just more slowly).
void limitOpenMpThreads(char** argv);

}  // namespace ProcessEnvironment
