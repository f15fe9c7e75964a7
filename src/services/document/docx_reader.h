#pragma once

#include <QByteArray>
#include <QList>

#include "services/document/document_block.h"
#include "services/document/document_content.h"

// Reads the text of a Word (DOCX) package into blocks: each paragraph's text, whether it is a
// title or heading (by its style id) and whether it is a list item (by direct numbering).
// Text is read as Word shows it: of alternative contents (mc:AlternateContent) one branch,
// text boxes once as blocks after the paragraph they are anchored in, deleted text of tracked
// changes and hidden runs left out, and footnotes and endnotes appended after the body behind
// a separator, each with the mark Word gives it ("1. …", "i. …"; "[1]" at the reference).
// Formatting, tables as such, pictures, headers, footers and numbering text are ignored.
// Takes bytes, does no file I/O.
class DocxReader {
public:
    // The blocks, with the pictures left out and whether tables were flattened. Raises as
    // readParagraphs does.
    static DocumentContent read(const QByteArray& bytes);

    // Raises DocumentFormatError for a package without word/document.xml, an unreadable part,
    // a file that is not a ZIP archive or malformed XML (the libraries' texts as words), and
    // ConversionException when the package exceeds the bounds in DocumentLimits.
    static QList<DocumentBlock> readParagraphs(const QByteArray& bytes);
};
