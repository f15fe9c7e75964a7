// Writes a Word 97–2003 document for the document benchmark from a text of paragraphs
// separated by blank lines: "# " starts a heading, "- " a list item. Paragraphs whose text
// fits Windows-1252 are stored as 8-bit pieces, the others as UTF-16 pieces, as Word does;
// "{page}" becomes a PAGEREF field whose result is "3".
//
//   make_word97 TEXT DOC
#include <QCoreApplication>
#include <QFile>
#include <QStringEncoder>
#include <cstdio>

#include "support/legacy_doc_fixture.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: make_word97 TEXT DOC\n", stderr);
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fputs("cannot read the text\n", stderr);
        return 1;
    }
    LegacyDocFixture::Document document;
    const QStringList paragraphs =
        QString::fromUtf8(in.readAll()).split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    for (QString text : paragraphs) {
        text = text.trimmed();
        LegacyDocFixture::Paragraph properties;
        if (text.startsWith(QStringLiteral("# "))) {
            properties.style = 1;
            text = text.mid(2);
        } else if (text.startsWith(QStringLiteral("- "))) {
            properties.listItem = true;
            text = text.mid(2);
        }
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.replace(QStringLiteral("{page}"), QStringLiteral("\x13 PAGEREF _Toc1 \\h \x14"
                                                              "3\x15"));
        QStringEncoder windows1252("windows-1252");
        const QByteArray encoded = windows1252.encode(text);
        const bool eightBit = !windows1252.hasError() && encoded.size() == text.size();
        const QString stored = text + QLatin1Char('\r');
        if (!document.pieces.isEmpty() && document.pieces.last().eightBit == eightBit) {
            document.pieces.last().text += stored;
        } else {
            document.pieces.append({stored, eightBit});
        }
        document.paragraphs.append(properties);
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(LegacyDocFixture::write(document)) < 0) {
        std::fputs("cannot write the document\n", stderr);
        return 1;
    }
    return 0;
}
