#pragma once

#include <functional>

// Tesseract parallelises with OpenMP, and on this kind of input that costs far more than it
// gains: a paragraph takes about three times as long with the default thread count as with
// one thread, and the pages of a batch already run side by side on our own threads.
namespace OpenMpThreadLimit {

// Runs `work` on the calling thread with OpenMP's thread limit at one for every parallel
// region it starts, Tesseract's included (their `num_threads` clauses ask for more, and the
// limit is the one setting that caps those). The limit is this thread's own and ends with
// `work`, so nothing else in the process is slowed. A limit the user chose through
// OMP_THREAD_LIMIT, which libgomp applies to the whole process, is left to stand.
// Exceptions from `work` reach the caller. Call it from outside any OpenMP parallel region.
void runOnOneThread(const std::function<void()>& work);

}  // namespace OpenMpThreadLimit
