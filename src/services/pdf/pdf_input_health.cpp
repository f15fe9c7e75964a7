#include "services/pdf/pdf_input_health.h"

#include <qpdf/Constants.h>

#include <QFile>
#include <QFileInfo>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <vector>

#include "services/conversion/diagnostic_log.h"
#include "utils/conversion_exception.h"

namespace {

using Verdict = PdfInputHealth::Verdict;

// qpdf, like PDF readers, accepts a header that stray bytes push down this far.
constexpr qint64 headerSearchBytes = 1024;

// Warnings worth keeping in the log: enough to see what was wrong, not a page of repeats.
constexpr size_t loggedWarnings = 5;

QString fileNameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

bool hasPdfHeader(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(headerSearchBytes).contains("%PDF-");
}

std::unique_ptr<QPDF> processFile(const QString& path, bool attemptRecovery) {
    auto document = std::make_unique<QPDF>();
    // Each warning is kept for the verdict and the log; none is printed.
    document->setSuppressWarnings(true);
    document->setAttemptRecovery(attemptRecovery);
    document->processFile(QFile::encodeName(path).constData());
    return document;
}

QString warningsOf(QPDF& document) {
    QStringList lines;
    const std::vector<QPDFExc> warnings = document.getWarnings();
    for (size_t i = 0; i < warnings.size() && i < loggedWarnings; ++i) {
        lines.append(QString::fromLocal8Bit(warnings[i].what()));
    }
    if (warnings.size() > loggedWarnings) {
        lines.append(QStringLiteral("(%1 more warnings)").arg(warnings.size() - loggedWarnings));
    }
    return lines.join(QStringLiteral("; "));
}

// The file could not be opened even by rebuilding it: a PDF that lost its structure, or not
// a PDF at all.
PdfInputHealth::Opened unopenable(const QString& path, const std::exception& error) {
    PdfInputHealth::Opened opened;
    opened.problem = QString::fromLocal8Bit(error.what());
    const auto* engineError = dynamic_cast<const QPDFExc*>(&error);
    if (engineError && engineError->getErrorCode() == qpdf_e_password) {
        opened.verdict = Verdict::encrypted;
    } else {
        opened.verdict = hasPdfHeader(path) ? Verdict::damaged : Verdict::notPdf;
    }
    return opened;
}

}  // namespace

PdfInputHealth::Opened PdfInputHealth::open(const QString& path) {
    Opened opened;
    bool rebuilt = false;
    try {
        // Without recovery first: whether qpdf has to rebuild the file is what tells a sound
        // file from a mended one.
        opened.document = processFile(path, false);
    } catch (const QPDFExc& error) {
        if (error.getErrorCode() == qpdf_e_password) {
            return unopenable(path, error);
        }
        try {
            opened.document = processFile(path, true);
            rebuilt = true;
        } catch (const std::exception& again) {
            return unopenable(path, again);
        }
    } catch (const std::exception& error) {
        return unopenable(path, error);
    }
    QPDF& document = *opened.document;
    // Objects are read when first used; one stored at a wrong offset is found by a rebuild.
    document.setAttemptRecovery(true);

    int pages = 0;
    int missingPages = 0;
    try {
        for (QPDFObjectHandle page : document.getAllPages()) {
            // qpdf lists a page that cannot be read as a null object in its place.
            (page.isDictionary() ? pages : missingPages) += 1;
        }
    } catch (const std::exception& error) {
        opened.document.reset();
        opened.verdict = Verdict::damaged;
        opened.problem = QString::fromLocal8Bit(error.what());
        return opened;
    }
    QPDFObjectHandle promised = document.getRoot().getKey("/Pages").getKey("/Count");
    const bool mended = rebuilt || document.anyWarnings();
    const bool pagesLost =
        missingPages > 0 ||
        (mended && (pages == 0 || (promised.isInteger() && pages < promised.getIntValue())));
    if (pagesLost) {
        opened.problem = QStringLiteral("%1 of %2 pages readable; %3")
                             .arg(pages)
                             .arg(promised.isInteger() ? promised.getIntValue() : pages)
                             .arg(warningsOf(document));
        opened.document.reset();
        opened.verdict = Verdict::damaged;
        return opened;
    }
    opened.pageCount = pages;
    opened.verdict = mended ? Verdict::repaired : Verdict::intact;
    return opened;
}

PdfInputHealth::Opened PdfInputHealth::require(const QString& path, const QString& message,
                                               const QString& who) {
    Opened opened = open(path);
    if (!opened.usable()) {
        DiagnosticLog::writeFailure(
            QStringLiteral("%1 could not open %2: %3").arg(who, path, opened.problem));
        throw ConversionException(message, hintFor(opened.verdict, path), opened.problem);
    }
    return opened;
}

QString PdfInputHealth::hintFor(Verdict verdict, const QString& path) {
    const QString name = fileNameOf(path);
    switch (verdict) {
        case Verdict::damaged:
            return QStringLiteral(
                       "%1 is damaged; open it in a PDF viewer and save a new copy, then try "
                       "again.")
                .arg(name);
        case Verdict::encrypted:
            return QStringLiteral(
                       "%1 is protected by a password; remove the password in a PDF viewer, then "
                       "try again.")
                .arg(name);
        case Verdict::notPdf:
            return QStringLiteral("%1 is not a readable PDF.").arg(name);
        case Verdict::intact:
        case Verdict::repaired:
            break;
    }
    return {};
}

QString PdfInputHealth::repairedNote(const QString& path) {
    return QStringLiteral("%1 was slightly damaged and has been repaired.").arg(fileNameOf(path));
}
