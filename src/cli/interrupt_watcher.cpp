#include "cli/interrupt_watcher.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

namespace {

// A signal handler may only write to a descriptor; the socket pair carries the news to the
// event loop.
int signalPipe[2] = {-1, -1};
std::atomic<int> interruptsSeen{0};

}  // namespace

InterruptWatcher::InterruptWatcher(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(signalPipe[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &InterruptWatcher::_drain);
    struct sigaction action = {};
    action.sa_handler = &InterruptWatcher::_onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    // A closed terminal asks as politely as Ctrl+C.
    ::sigaction(SIGHUP, &action, nullptr);
}

InterruptWatcher::~InterruptWatcher() {
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
}

void InterruptWatcher::_onSignal(int) {
    if (interruptsSeen.fetch_add(1) >= 1) {
        ::_exit(130);
    }
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

void InterruptWatcher::_drain() {
    char byte = 0;
    [[maybe_unused]] const auto read = ::read(signalPipe[1], &byte, 1);
    Q_EMIT interrupted();
}
