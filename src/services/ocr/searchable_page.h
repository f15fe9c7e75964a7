#pragma once

#include <QString>

#include "services/ocr/ocr_page.h"

// One recognised picture on its way into a searchable PDF: the picture file, which becomes
// the page's image, and what recognition found on it, which becomes its invisible text.
struct SearchablePage {
    QString imagePath;
    OcrPage page;

    bool operator==(const SearchablePage&) const = default;
};
