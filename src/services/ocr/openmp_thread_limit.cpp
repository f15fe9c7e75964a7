#include "services/ocr/openmp_thread_limit.h"

#include <cstdlib>
#include <exception>

void OpenMpThreadLimit::runOnOneThread(const std::function<void()>& work) {
    // libgomp reads OMP_THREAD_LIMIT once, when it is loaded (before main(), with libvips), so
    // the variable cannot be set from here; a host `teams` region is how OpenMP 5 gives a
    // limit to one thread: inside it, every parallel region is capped at `thread_limit`.
    if (std::getenv("OMP_THREAD_LIMIT") != nullptr) {
        work();
        return;
    }
    // An exception must not leave an OpenMP region (it would end the program), so it is
    // carried out of it and thrown again here.
    std::exception_ptr failure;
#pragma omp teams num_teams(1) thread_limit(1)
    try {
        work();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}
