#pragma once

#include <QString>
#include <optional>

// Whether this installation can produce one output format, and if not, why.
struct FormatAvailability {
    QString formatId;
    bool available = true;
    std::optional<QString> reason;  // shown to the user; none when available

    static FormatAvailability yes(const QString& formatId) { return {formatId, true, {}}; }
    static FormatAvailability no(const QString& formatId, const QString& reason) {
        return {formatId, false, reason};
    }

    bool operator==(const FormatAvailability&) const = default;
};
