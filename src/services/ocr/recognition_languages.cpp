/*
 * Turns a language setting into the "+"-joined names handed to recognition. resolve() splits the
 * request, falls back to defaultFor() when no name is left, and otherwise returns the names only
 * if all of them are installed.
 */
#include "services/ocr/recognition_languages.h"

#include <QRegularExpression>

#include "utils/conversion_exception.h"

namespace RecognitionLanguages {

namespace {

const QString english = QStringLiteral("eng");

}  // namespace

QStringList split(const QString& languages) {
    static const QRegularExpression separators(QStringLiteral("[+,\\s]+"));
    QStringList names;
    // The first mention fixes a name's place: "eng, deu+eng" gives "eng", "deu".
    for (const QString& name : languages.split(separators, Qt::SkipEmptyParts)) {
        if (!names.contains(name)) {
            names.append(name);
        }
    }
    return names;
}

QString defaultFor(const QStringList& installed, const QLocale& desktop) {
    // English goes in without a look at `installed`, so the result is never empty.
    QStringList names{english};
    // Tesseract names its data by the three-letter ISO 639-2/T codes ("deu", "fra").
    const QString own = QLocale::languageToCode(desktop.language(), QLocale::ISO639Part2T);
    // A German desktop gives "eng+deu" with "deu" installed and "eng" without it; an English one
    // does not list "eng" twice.
    if (!own.isEmpty() && own != english && installed.contains(own)) {
        names.append(own);
    }
    return names.join(QLatin1Char('+'));
}

QString resolve(const QString& requested, const QStringList& installed, const QLocale& desktop) {
    const QStringList names = split(requested);
    if (names.isEmpty()) {
        return defaultFor(installed, desktop);
    }
    // All missing names are gathered before throwing, so one message lists them together. The
    // comparison is case-sensitive.
    QStringList missing;
    for (const QString& name : names) {
        if (!installed.contains(name)) {
            missing.append(name);
        }
    }
    if (!missing.isEmpty()) {
        throw ConversionException(
            missing.size() == 1
                ? QStringLiteral("The recognition language %1 is not installed.").arg(missing[0])
                : QStringLiteral("The recognition languages %1 are not installed.")
                      .arg(missing.join(QStringLiteral(", "))),
            QStringLiteral("Installed languages: %1.")
                .arg(installed.isEmpty() ? QStringLiteral("none")
                                         : installed.join(QStringLiteral(", "))));
    }
    return names.join(QLatin1Char('+'));
}

}  // namespace RecognitionLanguages
