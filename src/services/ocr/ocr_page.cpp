/*
 * Flattens a page's lines into one word list, or into text where a paragraph number differing from
 * the previous line's adds a second line feed.
 */
#include "services/ocr/ocr_page.h"

QList<OcrWord> OcrPage::words() const {
    QList<OcrWord> all;
    for (const OcrLine& line : lines) {
        all.append(line.words);
    }
    return all;
}

QString OcrPage::text() const {
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            text += QLatin1Char('\n');
            if (lines[i].paragraph != lines[i - 1].paragraph) {
                text += QLatin1Char('\n');
            }
        }
        text += lines[i].text();
    }
    return text;
}
