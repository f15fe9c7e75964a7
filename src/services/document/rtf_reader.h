#pragma once

#include <QByteArray>
#include <QString>

#include "services/document/document_content.h"

// Recovers the text of an RTF document in one pass over its bytes, following the RTF rules a
// word processor follows: destinations that hold no text (font and colour tables, pictures,
// object data, headers, field instructions, and every "{\*\…}" destination, which marks
// itself as safe to skip) are skipped whole; "\bin N" data is stepped over by its byte count;
// hidden text ("\v") and tracked deletions ("\deleted") are dropped; field results are kept; "\u"
// characters skip as many fallback characters as "\uc" says; bytes written as "\'xx" or unescaped
// are decoded in the code page that "\ansicpg" names. "\par" ends a paragraph, "\line" breaks a
// line, table cells are separated by tabs and rows end their paragraph. Footnotes and endnotes move
// behind the body, numbered; a text box ("\shptxt") follows the paragraph that anchors it. Raw line
// breaks in the source carry no meaning, as in RTF. Formatting is dropped. The scan is a loop with
// its own stack, so nesting depth cannot exhaust the call stack.
class RtfReader {
public:
    // The blocks, with the pictures left out and whether tables were flattened.
    static DocumentContent read(const QByteArray& source);

    // The body text, then the notes behind a separator; paragraphs separated by blank lines.
    static QString toText(const QByteArray& source);
};
