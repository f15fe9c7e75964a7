#pragma once

#include <QByteArray>
#include <QString>

// What the preview screen needs to know about an output file before it opens it: which viewer
// shows it, the name and label it is shown under, and how a text file's bytes become text.
// Pure functions; the screen does the reading and drawing.

// The viewer a file is shown with.
enum class PreviewKind { image, pdf, text, unsupported };

QString name(PreviewKind kind);

namespace PreviewSupport {

// Pictures show as pictures, PDFs as pages, text and Markdown as text; audio, video, Word
// documents and anything the format catalogue does not know have no viewer.
PreviewKind previewKindFor(const QString& path);

// The lower-case text after the last "." of the path's last segment (split at "/" and "\");
// empty when there is no dot, the dot begins the segment or ends it.
QString _extensionOf(const QString& path);

// The path's last segment, split at "/" and "\", extension included.
QString fileNameOf(const QString& path);

// The extension in capitals for "No in-app preview for {label}"; "this format" without one.
QString unsupportedLabel(const QString& path);

// Text previews never read more than this many bytes (256 KiB).
inline constexpr qint64 textLimitBytes = 262144;

// The text of the first bytes of a file: a UTF-8 byte order mark is skipped, the rest decoded
// as strict UTF-8 and, when that fails, as Latin-1 (every byte one character). `cut` says the
// bytes stop before the end of the file: a UTF-8 character split by the cut is then left out
// rather than taken for malformed text.
QString decodeText(const QByteArray& bytes, bool cut);

}  // namespace PreviewSupport
