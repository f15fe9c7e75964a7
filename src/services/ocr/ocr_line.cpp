/*
 * Builds a line's plain text by joining its words with single spaces.
 */
#include "services/ocr/ocr_line.h"

#include <QStringList>

QString OcrLine::text() const {
    QStringList texts;
    texts.reserve(words.size());
    for (const OcrWord& word : words) {
        texts.append(word.text);
    }
    return texts.join(QLatin1Char(' '));
}
