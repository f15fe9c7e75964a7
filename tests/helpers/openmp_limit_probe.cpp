// Started by the OpenMP limit test as a program of its own: reports every start, whether
// libgomp was already loaded when main() began (as it is in Ferrowick's programs, which load
// it with libvips), then asks for the limit, which may start this program again, and reports
// what OpenMP took as its limit.
#include <dlfcn.h>
#include <vips/vips.h>

#include <cstdio>
#include <cstdlib>

#include "services/ocr/process_environment.h"

namespace {

bool gompLoaded() {
    void* gomp = ::dlopen("libgomp.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (gomp == nullptr) {
        return false;
    }
    ::dlclose(gomp);
    return true;
}

// What libgomp itself took as the limit when it was loaded; setting the variable later does
// not change it, which is the whole reason the program restarts.
int openMpThreadLimit() {
    using ThreadLimit = int (*)();
    const auto threadLimit =
        reinterpret_cast<ThreadLimit>(::dlsym(RTLD_DEFAULT, "omp_get_thread_limit"));
    return threadLimit ? threadLimit() : -1;
}

}  // namespace

int main(int, char** argv) {
    // Referenced so that libvips, and libgomp with it, load before main() as in the programs.
    if (vips_version(0) < 8) {
        return 1;
    }
    std::printf("started gomp=%d\n", gompLoaded() ? 1 : 0);
    std::fflush(stdout);
    ProcessEnvironment::limitOpenMpThreads(argv);
    const char* variable = std::getenv("OMP_THREAD_LIMIT");
    std::printf("limit=%d variable=%s\n", openMpThreadLimit(), variable ? variable : "");
    std::fflush(stdout);
    return 0;
}
