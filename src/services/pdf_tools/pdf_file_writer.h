#pragma once

#include <QString>
#include <qpdf/QPDF.hh>

#include "utils/cancel_token.h"

// Saves a qpdf document to a file so that a cancel stops the write within moments: every block
// written and every step of qpdf's progress checks the token and aborts the write by raising
// ConversionCancelledException. The file is left partial then; the caller owns its removal
// (StagedOutput does it).
class PdfFileWriter {
public:
    enum class Packing {
        // Objects and streams as the document has them; what merge and split write.
        preserve,
        // Object streams generated and every Flate stream recompressed at the highest level;
        // what compress writes at every level.
        tight,
    };

    explicit PdfFileWriter(CancelToken token) : token_(std::move(token)) {}

    // Raises what qpdf raises (QPDFExc for document faults, QPDFSystemError for file faults)
    // or ConversionCancelledException.
    void write(QPDF& document, const QString& path, Packing packing) const;

private:
    CancelToken token_;
};
