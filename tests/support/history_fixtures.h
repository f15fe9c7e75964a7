/*
 * Builds history entries in memory, stored nowhere: one function fills a finished conversion, the
 * other starts from that and turns it into a failure.
 */
#pragma once

#include <QDateTime>
#include <QUuid>

#include "models/history_entry.h"

// History entries for screens that show them: a successful conversion by default, made
// `minutesAgo` minutes before now.
inline HistoryEntry historyEntry(const QString& inputName, MediaKind kind, qint64 sizeBefore,
                                 std::optional<qint64> sizeAfter, int minutesAgo = 0) {
    HistoryEntry entry;
    entry.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    entry.inputName = inputName;
    entry.inputFormatId = QStringLiteral("jpg");
    entry.outputFormatId = QStringLiteral("png");
    entry.outputKind = kind;
    // The widening to qint64 comes before the multiplication, so a large minute count cannot
    // overflow int; 5 minutes ago becomes -300 seconds.
    entry.timestamp = QDateTime::currentDateTime().addSecs(-60 * qint64(minutesAgo));
    entry.sizeBefore = sizeBefore;
    entry.sizeAfter = sizeAfter;
    return entry;
}

inline HistoryEntry failedEntry(const QString& inputName, MediaKind kind,
                                std::optional<QString> errorMessage) {
    // A failure has no output size, hence nullopt, and its timestamp is now.
    HistoryEntry entry = historyEntry(inputName, kind, 1000, std::nullopt);
    entry.outcome = HistoryOutcome::failed;
    entry.errorMessage = std::move(errorMessage);
    return entry;
}
