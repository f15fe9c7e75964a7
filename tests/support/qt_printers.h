/*
 * Writes strings in quotes, lists in brackets and sizes as 640x480; GoogleTest finds these
 * overloads through argument-dependent lookup, so they are declared in Qt's own namespace.
 */
#pragma once

// Lets GoogleTest print Qt values in failure messages.
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
inline void PrintTo(const QSize& size, std::ostream* out) {
    *out << size.width() << 'x' << size.height();
}
QT_END_NAMESPACE
