#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "services/document/document_block.h"

// The four text conversions of the block model: Markdown and plain text in, Markdown and
// plain text out. Pure functions over strings and bytes, no I/O.
class DocumentBlocks {
public:
    // Headings ("# " to "###### "), list items ("- ", "* ", "+ ", "1. ", "1) "), fenced code
    // kept as one paragraph, paragraphs separated by blank lines. Nothing else is interpreted.
    static QList<DocumentBlock> fromMarkdown(const QString& source);

    // Paragraphs separated by blank (or whitespace-only) lines; single line breaks survive.
    static QList<DocumentBlock> fromPlainText(const QString& text);

    static QString toMarkdown(const QList<DocumentBlock>& blocks);

    // Block texts, trimmed, empty ones dropped, joined by blank lines; no markers. Encoded as
    // UTF-8 block by block, so that a long document's text is not held once more as a whole.
    static QByteArray toPlainTextUtf8(const QList<DocumentBlock>& blocks);

    // Removes trailing white space only.
    static QString trimEnd(const QString& text);
};
