/*
 * Fills one information line for the selected format, switching glyph, error state and text
 * together so that none is left over from the format shown before.
 */
#include "ui/widgets/format_detail.h"

#include "models/format_spec_ui.h"
#include "ui/theme/material_icons.h"

FormatDetail::FormatDetail(QWidget* parent)
    : InfoRow(MaterialIcons::info, QString(), false, parent) {
    setObjectName(QStringLiteral("formatDetail"));
}

void FormatDetail::showFormat(const FormatSpec& spec,
                              const std::optional<FormatAvailability>& availability) {
    // A nullopt availability counts as available and shows the hint; only an explicit negative
    // result turns the line into an error.
    const bool unavailable = availability && !availability->available;
    setGlyph(unavailable ? MaterialIcons::block : MaterialIcons::info);
    setError(unavailable);
    setText(unavailable ? availability->reason.value_or(tr("Not available on this device."))
                        : QStringLiteral("%1: %2").arg(spec.label, FormatSpecUi::hint(spec)));
}
