#pragma once

#include <QString>

// Recovers the plain text of an RTF document in one pass: text, a few special characters and
// paragraph breaks are kept, whole groups of known non-text destinations (font and colour
// tables, pictures, headers …) are skipped. Formatting is dropped. The scan is a loop over
// the source with counters, so nesting depth cannot exhaust the stack.
class RtfReader {
public:
    // `source` is the already decoded file (see DocumentTextDecoder).
    static QString toText(const QString& source);
};
