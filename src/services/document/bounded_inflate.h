#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>
#include <stdexcept>

// Inflates a zlib stream (RFC 1950, header required) while counting what comes out, so that
// a few kilobytes crafted to expand to gigabytes stop at the limit instead of exhausting
// memory. The decompressor is qpdf's Flate pipeline, which the core library already links
// for the PDF tools.
class BoundedInflate {
public:
    // Raised when the output would exceed the limit.
    class LimitExceeded : public std::runtime_error {
    public:
        LimitExceeded() : std::runtime_error("inflated data exceeds the limit") {}
    };

    // The inflated bytes, or none when the data is not a zlib stream. A stream cut short
    // yields what it held, as PDF readers do.
    static std::optional<QByteArray> inflate(QByteArrayView data, qint64 limit);
};
