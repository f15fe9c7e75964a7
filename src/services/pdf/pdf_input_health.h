#pragma once

#include <QString>
#include <memory>
#include <qpdf/QPDF.hh>

// Tells, before anything is made from a PDF, whether the file can be trusted: intact, repaired
// by qpdf without losing anything, or refused (damaged, protected by a password, not a PDF at
// all). A file qpdf opens only by rebuilding its cross-reference table and that then lacks
// pages its page tree promised would otherwise become an output that silently misses them.
//
// The user reads one plain sentence naming the file; qpdf's own words go to the diagnostic log.
class PdfInputHealth {
public:
    enum class Verdict {
        intact,
        // qpdf had to mend the file (rebuild its table of objects, skip stray bytes) and every
        // page it promised is there.
        repaired,
        // Pages are missing, or nothing of the file can be read although it says it is a PDF.
        damaged,
        // It opens only with a password.
        encrypted,
        // Empty, or another kind of file under a .pdf name.
        notPdf,
    };

    struct Opened {
        Verdict verdict = Verdict::notPdf;
        // The open document for intact and repaired files, none otherwise. qpdf reads objects
        // lazily, so it keeps repairing what it meets later on.
        std::unique_ptr<QPDF> document;
        int pageCount = 0;
        // What qpdf said about a refused file, for the diagnostic log only.
        QString problem;

        bool usable() const { return verdict == Verdict::intact || verdict == Verdict::repaired; }
    };

    // Opens and judges the file. Never raises for what is in the file; a file that cannot be
    // read at all (missing, no permission) is "not a readable PDF".
    static Opened open(const QString& path);

    // open(), and for a refused file: writes "{who} could not open {path}: {problem}" to the
    // diagnostic log and raises ConversionException `message` with the plain hint.
    static Opened require(const QString& path, const QString& message, const QString& who);

    // The hint for a refused verdict, naming the file: "{name} is damaged; open it in a PDF
    // viewer and save a new copy, then try again." and the like. Empty for usable verdicts.
    static QString hintFor(Verdict verdict, const QString& path);

    // "{name} was slightly damaged and has been repaired."
    static QString repairedNote(const QString& path);
};
