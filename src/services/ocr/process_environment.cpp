#include "services/ocr/process_environment.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

void ProcessEnvironment::limitOpenMpThreads(char** argv) {
    static const char* const variable = "OMP_THREAD_LIMIT";
    if (std::getenv(variable) != nullptr) {
        // Chosen by the user, or set by our own first start: either way it is final, and the
        // check also keeps the restart below from ever repeating.
        return;
    }
    ::setenv(variable, "1", 1);

    // A libgomp that is not loaded yet will read the value just set when it is.
    void* gomp = ::dlopen("libgomp.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (gomp == nullptr) {
        return;
    }
    ::dlclose(gomp);
    ::execv("/proc/self/exe", argv);
    // Only reached when the restart failed; carry on with the default thread count.
}
