#pragma once

#include <QByteArray>

#include "services/document/document_content.h"

// Reads the text of a Word 97–2003 document (.doc) as Word lays it out: the compound file is
// opened with libgsf, the piece table in the table stream says where each run of the main
// text is stored (8-bit Windows-1252 or UTF-16LE, as its flag says), field instructions are
// dropped and field results kept, paragraphs end at paragraph marks and table cell marks, and
// paragraphs in the built-in heading and title styles become headings. Footnotes and endnotes
// follow the text, numbered as Word shows them by default, with their marks in brackets where
// they are referenced; a text box follows the paragraph that anchors it; text that Word does
// not show (tracked deletions, hidden text) is left out. Headers and comments are not read.
// Word 6/95 documents and documents protected by a password are refused with a sentence that
// says so. Takes bytes, does no file I/O.
class LegacyDocReader {
public:
    // Raises ConversionException for anything that is not a readable Word 97–2003 document.
    static DocumentContent read(const QByteArray& bytes);
};
