#pragma once

#include <QByteArray>
#include <QString>

// Turns the bytes of a text, Markdown or RTF file into text. Files from older editors are
// often Latin-1 rather than UTF-8, so bytes that are not valid UTF-8 are read as ISO 8859-1
// instead of being replaced.
class DocumentTextDecoder {
public:
    // Skips a leading UTF-8 byte-order mark; strict UTF-8, otherwise ISO 8859-1 byte for byte.
    // UTF-16 byte-order marks are not recognised.
    static QString decode(const QByteArray& bytes);
};
