#pragma once

#include <QList>
#include <QString>

#include "services/ocr/ocr_line.h"
#include "services/ocr/ocr_word.h"

// What recognition found on one picture: its lines, and the picture's size in pixels that
// the word boxes refer to.
struct OcrPage {
    QList<OcrLine> lines;  // possibly empty
    int width = 0;
    int height = 0;

    // Every word of every line, in reading order.
    QList<OcrWord> words() const;

    // The lines separated by a line feed, with a blank line where a new paragraph starts;
    // empty for a page without lines.
    QString text() const;

    bool operator==(const OcrPage&) const = default;
};
