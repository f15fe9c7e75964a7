#include "cli/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

Terminal::Terminal() : interactive_(::isatty(STDERR_FILENO) == 1) {}

void Terminal::_clearStatus() {
    if (statusShown_) {
        std::fputs("\r\033[2K", stderr);
        std::fflush(stderr);
        statusShown_ = false;
    }
}

void Terminal::out(const QString& line) {
    _clearStatus();
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void Terminal::err(const QString& line) {
    _clearStatus();
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stderr);
    std::fflush(stderr);
}

void Terminal::status(const QString& line) {
    if (!interactive_) {
        return;
    }
    // A line longer than the terminal wraps, and the next redraw would only clear its last
    // part: cut it to the width instead.
    QString shown = line;
    winsize size = {};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1 &&
        shown.size() >= size.ws_col) {
        shown.truncate(size.ws_col - 1);
    }
    std::fputs(("\r\033[2K" + shown).toUtf8().constData(), stderr);
    std::fflush(stderr);
    statusShown_ = true;
}
