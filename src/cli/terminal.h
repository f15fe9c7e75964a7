#pragma once

#include <QString>
#include <cstdio>

// Writes lines to standard output and standard error, and one live status line that is
// redrawn in place when standard error is a terminal.
class Terminal {
public:
    Terminal();

    void out(const QString& line);
    void err(const QString& line);

    // Replaces the live line (only on a terminal).
    void status(const QString& line);

private:
    void _clearStatus();

    bool interactive_ = false;
    bool statusShown_ = false;
};
