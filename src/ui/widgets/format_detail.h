#pragma once

#include <optional>

#include "models/format_availability.h"
#include "models/format_spec.h"
#include "ui/widgets/info_row.h"

// The line under the format grid: why the selected format is unavailable, in the error
// colour, or "{label}: {hint}".
class FormatDetail : public InfoRow {
    Q_OBJECT

public:
    explicit FormatDetail(QWidget* parent = nullptr);

    void showFormat(const FormatSpec& spec, const std::optional<FormatAvailability>& availability);
};
