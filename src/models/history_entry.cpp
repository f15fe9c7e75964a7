/*
 * Produces the texts a history row shows and moves entries to and from JSON. Both directions use
 * the same key strings and the same enum names, so a key or name changed on one side alone loses
 * that field on reload. Reading is stricter for some fields than for others: a few are required,
 * the rest get a fallback.
 */
#include "models/history_entry.h"

#include "utils/helpers.h"

using namespace JsonFields;

// toJson stores this word and fromJson looks the outcome up again from it, so changing the text
// affects history that is already saved.
QString name(HistoryOutcome outcome) {
    return outcome == HistoryOutcome::success ? QStringLiteral("success")
                                              : QStringLiteral("failed");
}

QString HistoryEntry::formatTransition() const {
    // A tool run shows its operation even when format ids are set: "merge" gives "MERGE", while
    // jpg to png without an operation gives "JPG → PNG".
    if (operation) {
        return operation->toUpper();
    }
    return inputFormatId.toUpper() + QStringLiteral(" → ") + outputFormatId.toUpper();
}

QString HistoryEntry::sizeDelta() const {
    return sizeAfter ? Helpers::formatSizeDelta(sizeBefore, *sizeAfter) : QString();
}

QString HistoryEntry::relativeTime() const {
    return Helpers::formatRelativeTime(timestamp);
}

// Works on a copy and leaves this entry as it was; passing none clears the message.
HistoryEntry HistoryEntry::withErrorMessage(std::optional<QString> message) const {
    HistoryEntry copy = *this;
    copy.errorMessage = std::move(message);
    return copy;
}

Json HistoryEntry::toJson() const {
    Json json;
    json["id"] = toStd(id);
    json["inputName"] = toStd(inputName);
    json["inputFormatId"] = toStd(inputFormatId);
    json["outputFormatId"] = toStd(outputFormatId);
    json["outputKind"] = toStd(name(outputKind));
    // fromJson parses with this same format; the two must change together or stored timestamps
    // become invalid and their entries are dropped.
    json["timestamp"] = toStd(timestamp.toString(Qt::ISODateWithMs));
    json["sizeBefore"] = sizeBefore;
    json["outcome"] = toStd(name(outcome));
    json["outputPath"] = optionalToJson(outputPath);
    json["sizeAfter"] = optionalToJson(sizeAfter);
    json["elapsedMs"] = optionalToJson(elapsedMs);
    json["outputFileCount"] = outputFileCount;
    json["errorMessage"] = optionalToJson(errorMessage);
    json["operation"] = optionalToJson(operation);
    return json;
}

std::optional<HistoryEntry> HistoryEntry::fromJson(const Json& object) {
    const auto id = readOptionalString(object, "id");
    const auto inputName = readOptionalString(object, "inputName");
    // A missing timestamp turns into an empty string, which parses to an invalid QDateTime, so the
    // isValid() check below covers both absent and malformed values.
    const QDateTime timestamp = QDateTime::fromString(
        readOptionalString(object, "timestamp").value_or(QString()), Qt::ISODateWithMs);
    const auto kind =
        Helpers::enumByName<MediaKind>(allMediaKinds, readOptionalString(object, "outputKind"));
    const auto outcome = Helpers::enumByName<HistoryOutcome>(allHistoryOutcomes,
                                                             readOptionalString(object, "outcome"));
    if (!id || !inputName || !timestamp.isValid() || !kind || !outcome) {
        return std::nullopt;
    }
    HistoryEntry entry;
    entry.id = *id;
    entry.inputName = *inputName;
    // From here on an absent field does not reject the entry: format ids become empty, sizeBefore
    // 0, outputFileCount 1, and the optional fields stay none.
    entry.inputFormatId = readOptionalString(object, "inputFormatId").value_or(QString());
    entry.outputFormatId = readOptionalString(object, "outputFormatId").value_or(QString());
    entry.outputKind = *kind;
    entry.operation = readOptionalString(object, "operation");
    entry.timestamp = timestamp;
    entry.sizeBefore = readOptionalInt64(object, "sizeBefore").value_or(0);
    entry.outcome = *outcome;
    entry.outputPath = readOptionalString(object, "outputPath");
    entry.sizeAfter = readOptionalInt64(object, "sizeAfter");
    entry.elapsedMs = readOptionalInt64(object, "elapsedMs");
    entry.outputFileCount = readInt(object, "outputFileCount", 1);
    entry.errorMessage = readOptionalString(object, "errorMessage");
    return entry;
}
