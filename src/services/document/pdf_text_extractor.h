#pragma once

#include <QByteArray>
#include <QString>

// Recovers the text a PDF draws without a PDF parser: every stream in the raw bytes is
// inflated and the string operands of the text-showing operators are pulled out of it, with
// spaces and line breaks from a few text operators. Objects, fonts and encodings are not
// resolved (each string byte is read as ISO 8859-1), so text in composite fonts or custom
// encodings comes out wrong or not at all; callers warn about that.
class PdfTextExtractor {
public:
    // Reads the whole file, then extractFromBytes. Raises UnreadableInputException when the
    // file cannot be read.
    static QString extract(const QString& path);

    // The extracted text, possibly empty. Raises ConversionException when one stream would
    // inflate beyond DocumentLimits::maxInflatedBytes.
    static QString extractFromBytes(const QByteArray& bytes);

    // One content stream's text, before tidying; exposed for the operator tables in tests.
    static QString textFromContentStream(QByteArrayView stream);

    // Collapses spaces and tabs, drops spaces around line breaks, keeps at most one blank
    // line, trims.
    static QString tidy(const QString& text);

private:
    static qsizetype _indexOfAscii(QByteArrayView bytes, QByteArrayView needle, qsizetype start);
    static std::optional<QByteArray> _inflate(QByteArrayView data);
    static qsizetype _readLiteralString(QByteArrayView s, qsizetype start, QString& out);
    static qsizetype _readHexString(QByteArrayView s, qsizetype start, QString& out);
};
