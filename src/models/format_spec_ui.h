#pragma once

#include <QString>

#include "models/format_spec.h"

// The short texts the interface shows for a format.
namespace FormatSpecUi {

// The id in upper case ("PDFOCR").
QString badge(const FormatSpec& spec);

// The compact label of the format grid ("JPG"); the badge when a format has none.
QString shortLabel(const FormatSpec& spec);

QString hint(const FormatSpec& spec);

}  // namespace FormatSpecUi
