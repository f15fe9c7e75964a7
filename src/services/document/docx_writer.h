#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "services/document/document_block.h"

// Writes blocks as the smallest DOCX package word processors open: five parts, a style
// sheet with a title style and six heading styles, and one paragraph per block. Returns
// bytes, does no file I/O.
class DocxWriter {
public:
    // The bytes of the package. Any list of blocks can be written.
    static QByteArray write(const QList<DocumentBlock>& blocks);

private:
    static QString _documentXml(const QList<DocumentBlock>& blocks);
    static QString _paragraphXml(const DocumentBlock& block);
    static QString _escape(const QString& text);
    static QString _stylesXml();
    static QString _headingStyles();
};
