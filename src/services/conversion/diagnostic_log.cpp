#include "services/conversion/diagnostic_log.h"

#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

constexpr int maxFrames = 48;

// Workers on different threads may fail at once; keep each report in one piece.
std::mutex& outputMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

void DiagnosticLog::writeFailure(const QString& line) {
    void* frames[maxFrames];
    const int count = backtrace(frames, maxFrames);
    char** symbols = backtrace_symbols(frames, count);

    const std::lock_guard lock(outputMutex());
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    // Frame 0 is this function: the caller is where the failure was handled.
    for (int i = 1; i < count; ++i) {
        std::fprintf(stdout, "#%-2d %s\n", i - 1, symbols ? symbols[i] : "?");
    }
    std::fflush(stdout);
    std::free(symbols);
}
