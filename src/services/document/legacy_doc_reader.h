#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Recovers the text of a Word 97–2003 file without parsing its binary structure: it keeps
// long runs of printable characters, read both as 16-bit little-endian units and as single
// bytes, and takes whichever reading found more runs. Stray printable binary data may come
// through as text; that is the price of not depending on a DOC parser.
class LegacyDocReader {
public:
    // The chosen runs joined by blank lines.
    static QString toText(const QByteArray& bytes);

    // Runs of at least `minLength` printable units (tab, line feed, carriage return, or 32 up to
    // U+FFFD), each trimmed.
    static QStringList printableRuns(const QByteArray& bytes, int minLength, bool wide);
};
