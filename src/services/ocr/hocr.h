#pragma once

#include <QString>

#include "services/ocr/ocr_page.h"

// Reads the hOCR that the recognition engine returns into an OcrPage. hOCR is XHTML in which
// the "class" of each element names its role (ocr_page, ocr_par, ocr_line, ocrx_word) and the
// "title" carries its properties ("bbox x0 y0 x1 y1", "x_wconf 96").
namespace Hocr {

// Never fails: text that does not parse gives a page without lines. `width` and `height` are
// the recognised picture's size, used when the hOCR does not state the page size itself.
OcrPage parse(const QString& hocr, int width, int height);

}  // namespace Hocr
