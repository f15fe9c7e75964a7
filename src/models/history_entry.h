#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

#include "models/media_kind.h"
#include "utils/json_fields.h"

enum class HistoryOutcome { success, failed };

inline constexpr std::array<HistoryOutcome, 2> allHistoryOutcomes = {HistoryOutcome::success,
                                                                     HistoryOutcome::failed};

QString name(HistoryOutcome outcome);

// One finished file or PDF tool run, as the history remembers it.
struct HistoryEntry {
    QString id;
    QString inputName;  // for a merge: "{count} PDFs"
    QString inputFormatId;
    QString outputFormatId;
    MediaKind outputKind = MediaKind::image;
    std::optional<QString> operation;  // the PDF tool's name; none for conversions
    QDateTime timestamp;
    qint64 sizeBefore = 0;
    HistoryOutcome outcome = HistoryOutcome::success;
    std::optional<QString> outputPath;
    std::optional<qint64> sizeAfter;
    std::optional<qint64> elapsedMs;
    int outputFileCount = 1;
    std::optional<QString> errorMessage;

    // "JPG → PNG", or the tool's name in capitals.
    QString formatTransition() const;

    // "-40%" and the like; empty without an output size.
    QString sizeDelta() const;

    QString relativeTime() const;

    HistoryEntry withErrorMessage(std::optional<QString> message) const;

    Json toJson() const;

    // None for an entry missing its id, name, timestamp, kind or outcome. Raises JsonTypeError
    // for values of the wrong JSON type.
    static std::optional<HistoryEntry> fromJson(const Json& object);

    bool operator==(const HistoryEntry&) const = default;
};
