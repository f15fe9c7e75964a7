#pragma once

#include <QString>

// Failures the user never sees, kept for whoever looks into a problem later: one entry names
// what failed, the path and the error, and for caught exceptions the stack of the code that
// caught it. Entries go to standard output unless the program routes them elsewhere (the
// command line keeps standard output for its results and writes them to a file).
// Safe from any thread; every entry is written in one piece.
namespace DiagnosticLog {

struct Destinations {
    bool standardOutput = true;
    bool standardError = false;
    // A file entries are appended to; empty for none. Its folder is made when missing.
    QString file;
    // Once the file has grown past this, it becomes "{file}.1" (replacing an older one) and
    // a new file is started, so the log never takes more than twice this much room.
    qint64 fileLimit = 1 << 20;
    // Whether trace() entries are written too.
    bool traces = false;
};

// Sends every entry from now on to `destinations`.
void route(const Destinations& destinations);

// Writes one entry followed by a line feed.
void write(const QString& entry);

// Writes `line`, a line feed and the current stack trace.
void writeFailure(const QString& line);

// Writes one entry only when traces are asked for (what the engines are doing, for a closer
// look at a run).
void trace(const QString& entry);

// "diagnostics.log" in the user's state folder: $XDG_STATE_HOME/Ferrowick, or
// ~/.local/state/Ferrowick when XDG_STATE_HOME is unset or not absolute.
QString defaultFilePath();

}  // namespace DiagnosticLog
