#pragma once

#include <QByteArray>
#include <QString>

// Word processors and web sites save documents under names that do not match their content:
// RTF or DOCX named .doc, a Word 97 file named .rtf, a password-protected DOCX (a compound
// file). For these three formats the first bytes decide which reader runs.
namespace WordFileKind {

// "doc", "docx" or "rtf" from the content when `declaredId` is one of them and the content
// is one of them; otherwise `declaredId` unchanged.
QString of(const QByteArray& bytes, const QString& declaredId);

}  // namespace WordFileKind
