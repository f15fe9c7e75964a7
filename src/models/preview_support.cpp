/*
 * Decides from a path alone which viewer fits a file and what it is called, and turns the first
 * bytes of a text file into a string. The path functions build on each other: the last segment
 * gives the extension, which selects the format entry and so the viewer. Decoding tries UTF-8
 * first and falls back to Latin-1, after setting aside a character the cut may have split.
 */
#include "models/preview_support.h"

#include <QStringDecoder>

#include "models/format_registry.h"

QString name(PreviewKind kind) {
    switch (kind) {
        case PreviewKind::image:
            return QStringLiteral("image");
        case PreviewKind::pdf:
            return QStringLiteral("pdf");
        case PreviewKind::text:
            return QStringLiteral("text");
        case PreviewKind::unsupported:
            return QStringLiteral("unsupported");
    }
    return {};
}

namespace PreviewSupport {

namespace {

// How many bytes at the end of `bytes` belong to a UTF-8 sequence the cut left unfinished.
int unfinishedTail(QByteArrayView bytes) {
    const int size = int(bytes.size());
    // A sequence is at most four bytes long: look back over at most three continuation bytes.
    for (int back = 1; back <= std::min(4, size); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80) {
            continue;  // a continuation byte: the lead is further back
        }
        // Stays 1 for ASCII and for bytes that can lead no sequence; the result is then 0 and the
        // decoder judges them.
        int length = 1;
        if ((byte & 0xE0) == 0xC0) {
            length = 2;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3;
        } else if ((byte & 0xF8) == 0xF0) {
            length = 4;
        }
        // For E2 82, the first two bytes of a three-byte character, the lead is found at `back` 2
        // and 3 > 2 gives 2 bytes to drop. With the third byte present, 3 > 3 fails and nothing is
        // dropped.
        return length > back ? back : 0;
    }
    return 0;
}

}  // namespace

QString fileNameOf(const QString& path) {
    // Without a separator both searches give -1, so `mid(0)` returns the whole path; a path ending
    // in a separator gives an empty name.
    const qsizetype slash =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

QString _extensionOf(const QString& path) {
    const QString segment = fileNameOf(path);
    const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
    // Covers no dot (-1), a leading dot as in ".profile" (0) and a trailing one as in "notes.".
    // "a.tar.gz" passes and gives "gz".
    if (dot <= 0 || dot == segment.size() - 1) {
        return {};
    }
    return segment.mid(dot + 1).toLower();
}

PreviewKind previewKindFor(const QString& path) {
    const FormatSpec* spec = FormatRegistry::specForExtension(_extensionOf(path));
    if (spec == nullptr) {
        return PreviewKind::unsupported;
    }
    switch (spec->kind) {
        case MediaKind::image:
            return PreviewKind::image;
        case MediaKind::document:
            if (spec->id == QLatin1String("pdf")) {
                return PreviewKind::pdf;
            }
            if (spec->id == QLatin1String("txt") || spec->id == QLatin1String("md")) {
                return PreviewKind::text;
            }
            return PreviewKind::unsupported;
        case MediaKind::audio:
        case MediaKind::video:
            return PreviewKind::unsupported;
    }
    return PreviewKind::unsupported;
}

QString unsupportedLabel(const QString& path) {
    const QString extension = _extensionOf(path);
    return extension.isEmpty() ? QStringLiteral("this format") : extension.toUpper();
}

QString decodeText(const QByteArray& bytes, bool cut) {
    QByteArrayView text(bytes);
    if (text.startsWith("\xEF\xBB\xBF")) {
        text = text.sliced(3);
    }
    // Only UTF-8 can end in the middle of a character: Latin-1 keeps every byte.
    QByteArrayView utf8Text = text;
    // A complete file is not trimmed: an unfinished character at its end is a real error and leads
    // to Latin-1.
    if (cut) {
        utf8Text.chop(unfinishedTail(text));
    }
    // Stateless makes an incomplete sequence at the end count as an error instead of being held
    // for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // `decode` does its work on conversion to QString, so the named type matters: with `auto`,
    // `hasError` would be asked before anything was decoded.
    const QString decoded = utf8.decode(utf8Text);
    if (!utf8.hasError()) {
        return decoded;
    }
    return QString::fromLatin1(text);
}

}  // namespace PreviewSupport
