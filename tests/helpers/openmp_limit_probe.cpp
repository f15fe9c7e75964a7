// Started by the OpenMP limit test as a program of its own, so that it begins like Ferrowick's
// programs (libgomp loaded with libvips before main(), OMP_THREAD_LIMIT as the user left it):
// reports how many threads a parallel region asking for four gets inside the one-thread limit
// and after it.
#include <omp.h>
#include <vips/vips.h>

#include <cstdio>

#include "services/ocr/openmp_thread_limit.h"

namespace {

int teamSizeAskingForFour() {
    int size = 0;
#pragma omp parallel num_threads(4)
    {
#pragma omp single
        size = omp_get_num_threads();
    }
    return size;
}

}  // namespace

int main() {
    // Referenced so that libvips, and libgomp with it, load before main() as in the programs.
    if (vips_version(0) < 8) {
        return 1;
    }
    int inside = 0;
    OpenMpThreadLimit::runOnOneThread([&] { inside = teamSizeAskingForFour(); });
    std::printf("inside=%d after=%d\n", inside, teamSizeAskingForFour());
    return 0;
}
