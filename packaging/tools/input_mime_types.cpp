// Prints the MIME types of every file Ferrowick accepts as input, as the value of a desktop
// entry's MimeType key ("image/jpeg;image/png;…;"). The list comes from the format catalogue's
// accepted extensions and the freedesktop shared MIME database that file managers use, so the
// desktop entry never keeps a second, hand-written list.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cstdio>

#include "models/format_registry.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QMimeDatabase database;
    QSet<QString> names;
    for (const QString& extension : FormatRegistry::allInputExtensions()) {
        // Every type whose glob matches the name, not only the best guess: a file manager may
        // sniff an .ogg file as audio/x-vorbis+ogg rather than audio/ogg.
        const QList<QMimeType> types =
            database.mimeTypesForFileName(QStringLiteral("file.") + extension);
        if (types.isEmpty()) {
            std::fprintf(stderr, "no MIME type is known for .%s\n", qPrintable(extension));
            return 1;
        }
        for (const QMimeType& type : types) {
            names.insert(type.name());
        }
    }
    QStringList sorted(names.begin(), names.end());
    std::sort(sorted.begin(), sorted.end());
    std::printf("%s;\n", qPrintable(sorted.join(QLatin1Char(';'))));
    return 0;
}
