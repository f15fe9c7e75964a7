#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// Which languages recognition reads with, by Tesseract's names joined with "+" ("eng+deu").
namespace RecognitionLanguages {

// English, plus the desktop's language when its data is installed.
QString defaultFor(const QStringList& installed, const QLocale& desktop = QLocale::system());

// The languages to use: `requested` (names joined with "+", spaces and commas also accepted)
// when it names any, otherwise the default. Raises ConversionException "The recognition
// language {names} is not installed." with the hint "Installed languages: {list}." when a
// requested name has no data.
QString resolve(const QString& requested, const QStringList& installed,
                const QLocale& desktop = QLocale::system());

// The names of a "+"-joined setting, without empty parts or repeats.
QStringList split(const QString& languages);

}  // namespace RecognitionLanguages
