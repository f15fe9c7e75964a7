#pragma once

#include <QByteArray>
#include <QList>

#include "services/document/document_block.h"

// Reads the text of a Word (DOCX) package into blocks: each paragraph's text, whether it is a
// title or heading (by its style id) and whether it is a list item (by direct numbering).
// Formatting, tables as such, pictures, headers, footers and numbering text are ignored.
// Takes bytes, does no file I/O.
class DocxReader {
public:
    // Raises DocumentFormatError for a package without word/document.xml, an unreadable part,
    // a file that is not a ZIP archive or malformed XML (the libraries' texts as words), and
    // ConversionException when the package exceeds the bounds in DocumentLimits.
    static QList<DocumentBlock> readParagraphs(const QByteArray& bytes);
};
