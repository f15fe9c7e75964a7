#pragma once

#include <QString>

// What the compress tool did to one picture.
enum class PdfImageAction { kept, recompressed, downsampled };

// "kept", "recompressed", "downsampled".
QString name(PdfImageAction action);
