/*
 * Gives each compression level three texts: a fixed identifier, a short label and a one-sentence
 * explanation. The functions are independent switches over the same enum, so a new level needs a
 * case in all three, or it falls through to an empty string.
 */
#include "models/pdf_compression_level.h"

QString name(PdfCompressionLevel level) {
    switch (level) {
        case PdfCompressionLevel::screen:
            return QStringLiteral("screen");
        case PdfCompressionLevel::ebook:
            return QStringLiteral("ebook");
        case PdfCompressionLevel::print:
            return QStringLiteral("print");
        case PdfCompressionLevel::lossless:
            return QStringLiteral("lossless");
    }
    return {};
}

// The labels name the result a person gets, not the level: screen reads "Smallest" and print reads
// "Highest quality". Code that needs an identifier should use name().
QString label(PdfCompressionLevel level) {
    switch (level) {
        case PdfCompressionLevel::screen:
            return QStringLiteral("Smallest");
        case PdfCompressionLevel::ebook:
            return QStringLiteral("Balanced");
        case PdfCompressionLevel::print:
            return QStringLiteral("Highest quality");
        case PdfCompressionLevel::lossless:
            return QStringLiteral("Lossless");
    }
    return {};
}

QString description(PdfCompressionLevel level) {
    switch (level) {
        case PdfCompressionLevel::screen:
            return QStringLiteral(
                "Best for email and on-screen reading. Noticeably softer images.");
        case PdfCompressionLevel::ebook:
            return QStringLiteral("Good for tablets and shared documents. A sensible default.");
        case PdfCompressionLevel::print:
            return QStringLiteral("For documents that will be printed. Saves the least.");
        case PdfCompressionLevel::lossless:
            return QStringLiteral(
                "Re-packs data with no quality loss. Saves the least, changes nothing.");
    }
    // Reached only by a value that is none of the four levels.
    return {};
}
