/*
 * Gives the PDF tools screen the words it shows and the answers it derives from its state. A
 * change goes through `copyWith`, which lays the given fields over a copy and leaves the original
 * as it was. Whether a tool may run, what it still needs and how a run is summed up are worked out
 * on each call from the current tool, files and results, so nothing derived has to be kept in
 * step.
 */
#include "models/pdf_tools_state.h"

#include "utils/helpers.h"

QString name(PdfToolKind kind) {
    switch (kind) {
        case PdfToolKind::merge:
            return QStringLiteral("merge");
        case PdfToolKind::split:
            return QStringLiteral("split");
        case PdfToolKind::compress:
            return QStringLiteral("compress");
    }
    // Reached only by a value outside the enumeration, such as a cast integer. With no `default`
    // label, a compiler can warn when a new tool is left out of the switch.
    return {};
}

QString label(PdfToolKind kind) {
    switch (kind) {
        case PdfToolKind::merge:
            return QStringLiteral("Merge");
        case PdfToolKind::split:
            return QStringLiteral("Split");
        case PdfToolKind::compress:
            return QStringLiteral("Compress");
    }
    return {};
}

QString description(PdfToolKind kind) {
    switch (kind) {
        case PdfToolKind::merge:
            return QStringLiteral("Combine several PDFs into one, in the order you choose.");
        case PdfToolKind::split:
            return QStringLiteral("Break one PDF into several smaller files.");
        case PdfToolKind::compress:
            return QStringLiteral("Shrink a PDF by downsampling the images inside it.");
    }
    return {};
}

QString name(PdfToolStatus status) {
    switch (status) {
        case PdfToolStatus::idle:
            return QStringLiteral("idle");
        case PdfToolStatus::running:
            return QStringLiteral("running");
        case PdfToolStatus::finished:
            return QStringLiteral("finished");
        case PdfToolStatus::failed:
            return QStringLiteral("failed");
        case PdfToolStatus::cancelled:
            return QStringLiteral("cancelled");
    }
    return {};
}

PdfToolsState PdfToolsState::copyWith(const Changes& changes) const {
    PdfToolsState copy = *this;
    copy.kind = changes.kind.value_or(kind);
    // The test is whether a list was given, not whether it holds anything: an empty list given
    // here removes all files.
    if (changes.files) {
        copy.files = *changes.files;
    }
    copy.splitSpec = changes.splitSpec.value_or(splitSpec);
    copy.compressionLevel = changes.compressionLevel.value_or(compressionLevel);
    copy.status = changes.status.value_or(status);
    copy.progress = changes.progress.value_or(progress);
    copy.indeterminate = changes.indeterminate.value_or(indeterminate);
    copy.cancelling = changes.cancelling.value_or(cancelling);
    // None means "unchanged" here, so a label can be replaced, even by an empty text, but not
    // taken back to none.
    if (changes.currentLabel) {
        copy.currentLabel = changes.currentLabel;
    }
    // Clearing wins: paths, warnings or a size given in the same change are ignored, and the three
    // fields are emptied together.
    if (changes.clearResults) {
        copy.outputPaths.clear();
        copy.warnings.clear();
        copy.outputBytes = 0;
    } else {
        copy.outputPaths = changes.outputPaths.value_or(outputPaths);
        copy.warnings = changes.warnings.value_or(warnings);
        copy.outputBytes = changes.outputBytes.value_or(outputBytes);
    }
    // The flag is needed because an absent message already means "keep the old one"; when both are
    // given, the flag wins.
    if (changes.clearError) {
        copy.errorMessage.reset();
    } else if (changes.errorMessage) {
        copy.errorMessage = changes.errorMessage;
    }
    if (changes.clearNotice) {
        copy.notice.reset();
    } else if (changes.notice) {
        copy.notice = changes.notice;
    }
    if (changes.elapsed) {
        copy.elapsed = changes.elapsed;
    }
    if (changes.startedAt) {
        copy.startedAt = changes.startedAt;
    }
    return copy;
}

// Split takes exactly one file, so a second one blocks it, while merge needs two or more and
// compress at least one.
bool PdfToolsState::canRun() const {
    switch (kind) {
        case PdfToolKind::merge:
            return files.size() >= 2;
        case PdfToolKind::split:
            return files.size() == 1;
        case PdfToolKind::compress:
            return !files.empty();
    }
    return false;
}

// Asks `canRun` first, so the hint is empty exactly when the tool may run.
QString PdfToolsState::requirement() const {
    if (canRun()) {
        return {};
    }
    switch (kind) {
        case PdfToolKind::merge:
            return QStringLiteral("Add at least two PDFs, then drag them into order.");
        case PdfToolKind::split:
            return QStringLiteral("Choose the one PDF you want to split.");
        case PdfToolKind::compress:
            return QStringLiteral("Choose one or more PDFs to compress.");
    }
    return {};
}

// Adds up the files held now, 0 for none. `savedBytes` subtracts from this sum, so replacing the
// files after a run changes the saving too.
qint64 PdfToolsState::inputBytes() const {
    qint64 total = 0;
    for (const auto& file : files) {
        total += file.sizeBytes;
    }
    return total;
}

QString PdfToolsState::resultHeadline() const {
    switch (kind) {
        case PdfToolKind::merge:
            return QStringLiteral("Merged into one PDF");
        case PdfToolKind::split:
            return QStringLiteral("Split into %1 file%2")
                .arg(outputPaths.size())
                .arg(outputPaths.size() == 1 ? QString() : QStringLiteral("s"));
        case PdfToolKind::compress:
            // The saving can be zero or negative: 1000 bytes in and 1200 out give -200, and the
            // neutral headline is used instead of a negative size.
            return savedBytes() >= 1
                       ? QStringLiteral("Compressed by %1").arg(Helpers::formatBytes(savedBytes()))
                       : QStringLiteral("Compression finished");
    }
    return {};
}
