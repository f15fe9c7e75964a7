#pragma once

#include <QString>

// One recognised word and where it sits in the picture. Boxes are in image pixels with the
// origin at the top-left, because the searchable PDF lays the words over the same picture.
struct OcrWord {
    QString text;  // trimmed, never empty
    int left = 0;
    int top = 0;
    int width = 1;          // at least 1
    int height = 1;         // at least 1
    double confidence = 0;  // 0..100

    bool operator==(const OcrWord&) const = default;
};
