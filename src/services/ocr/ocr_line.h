#pragma once

#include <QList>
#include <QString>

#include "services/ocr/ocr_word.h"

// One line of recognised words in reading order, tagged with the paragraph it belongs to so
// that plain text can keep paragraphs apart.
struct OcrLine {
    int paragraph = 0;     // index of the paragraph, from 0 in reading order
    QList<OcrWord> words;  // never empty

    // The words joined by one space.
    QString text() const;

    bool operator==(const OcrLine&) const = default;
};
