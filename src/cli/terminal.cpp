#include "cli/terminal.h"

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
    std::fputs(("\r\033[2K" + line).toUtf8().constData(), stderr);
    std::fflush(stderr);
    statusShown_ = true;
}
