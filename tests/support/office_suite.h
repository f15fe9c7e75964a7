#pragma once

// Documents saved by an office suite (LibreOffice Writer) the way its users save them, from a
// document written in its flat XML form (.fodt). Raises std::runtime_error when LibreOffice is
// missing or fails.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace OfficeSuite {

// `flatDocument` saved in `format` ("doc", "docx", "rtf", "pdf" …) as the file `path`.
void save(const QByteArray& flatDocument, const QString& format, const QString& path);

// A flat document of one heading followed by plain paragraphs.
QByteArray headingAndParagraphs(const QString& heading, const QStringList& paragraphs);

}  // namespace OfficeSuite
