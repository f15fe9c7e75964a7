#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "models/file_info.h"
#include "models/pdf_compression_level.h"
#include "models/pdf_split_spec.h"
#include "utils/duration.h"

// The three PDF tools, in the order the screen offers them.
enum class PdfToolKind { merge, split, compress };

inline constexpr std::array<PdfToolKind, 3> allPdfToolKinds = {
    PdfToolKind::merge, PdfToolKind::split, PdfToolKind::compress};

QString name(PdfToolKind kind);
QString label(PdfToolKind kind);        // "Merge", "Split", "Compress"
QString description(PdfToolKind kind);  // one sentence under the tool selector

enum class PdfToolStatus { idle, running, finished, failed, cancelled };

QString name(PdfToolStatus status);

// The PDF tools screen: the chosen tool, its files and options, and the last run.
struct PdfToolsState {
    PdfToolKind kind = PdfToolKind::merge;
    std::vector<FileInfo> files;  // in merge order
    PdfSplitSpec splitSpec;
    PdfCompressionLevel compressionLevel = PdfCompressionLevel::ebook;
    PdfToolStatus status = PdfToolStatus::idle;
    double progress = 0;
    bool indeterminate = false;
    bool cancelling = false;
    std::optional<QString> currentLabel;
    QStringList outputPaths;
    qint64 outputBytes = 0;
    std::optional<QString> errorMessage;
    QStringList warnings;
    std::optional<QString> notice;
    std::optional<Duration> elapsed;
    std::optional<QDateTime> startedAt;

    struct Changes {
        std::optional<PdfToolKind> kind;
        std::optional<std::vector<FileInfo>> files;
        std::optional<PdfSplitSpec> splitSpec;
        std::optional<PdfCompressionLevel> compressionLevel;
        std::optional<PdfToolStatus> status;
        std::optional<double> progress;
        std::optional<bool> indeterminate;
        std::optional<bool> cancelling;
        std::optional<QString> currentLabel;
        std::optional<QStringList> outputPaths;
        std::optional<qint64> outputBytes;
        std::optional<QString> errorMessage;
        std::optional<QStringList> warnings;
        std::optional<QString> notice;
        std::optional<Duration> elapsed;
        std::optional<QDateTime> startedAt;
        bool clearResults = false;
        bool clearError = false;
        bool clearNotice = false;
    };
    PdfToolsState copyWith(const Changes& changes) const;

    bool canRun() const;
    QString requirement() const;  // why the tool cannot run; empty when it can
    bool hasResults() const { return !outputPaths.isEmpty(); }
    qint64 inputBytes() const;
    qint64 savedBytes() const { return inputBytes() - outputBytes; }

    // The headline of a finished run: "Merged into one PDF", "Split into 3 files",
    // "Compressed by 1.2 MB" or "Compression finished".
    QString resultHeadline() const;

    bool operator==(const PdfToolsState&) const = default;
};
