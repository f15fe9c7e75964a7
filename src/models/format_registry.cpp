/*
 * Answers which files can be read, what they can become and how each format is described, from
 * constant tables. Input text is first reduced to a canonical id or a bare extension, which then
 * selects a row. Each table is a function-local static, built on first use and shared by all later
 * calls, so references and pointers into it stay valid while the program runs. The tables refer to
 * each other by plain id strings that nothing checks, so a new format may need an entry in the
 * catalogue, the input extensions, the aliases, the offered outputs and the hints.
 */
#include "models/format_registry.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

// Only one dot goes, wherever it stands: ".JPG" becomes "jpg", but "tar.gz" becomes "targz".
QString lowerWithoutFirstDot(const QString& text) {
    QString result = text.toLower();
    const qsizetype dot = result.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        result.remove(dot, 1);
    }
    return result;
}

struct InputExtensions {
    MediaKind kind;
    QStringList extensions;
};

// Aliases such as "jpeg" must be listed here too, because kindForExtension() does not resolve
// them.
const std::vector<InputExtensions>& inputExtensionTable() {
    static const std::vector<InputExtensions> table = {
        {MediaKind::image,
         {"jpg", "jpeg", "jpe", "png", "webp", "heic", "heif", "gif", "bmp", "tif", "tiff",
          "avif"}},
        {MediaKind::document, {"pdf", "docx", "doc", "txt", "rtf", "md", "markdown"}},
        {MediaKind::audio, {"mp3", "wav", "m4a", "aac", "flac", "ogg", "oga", "opus"}},
        {MediaKind::video, {"mp4", "m4v", "mov", "mkv", "avi", "webm", "wmv", "flv"}},
    };
    return table;
}

// The input table turned round for lookup by extension. An extension listed under two kinds would
// keep the later one, since insert() replaces.
const QHash<QString, MediaKind>& kindByExtension() {
    static const QHash<QString, MediaKind> map = [] {
        QHash<QString, MediaKind> result;
        for (const auto& row : inputExtensionTable()) {
            for (const auto& extension : row.extensions) {
                result.insert(extension, row.kind);
            }
        }
        return result;
    }();
    return map;
}

// Keys are lower case without a dot. canonicalId() looks up once, so a target must be a final id
// and not another alias.
const QHash<QString, QString>& aliases() {
    static const QHash<QString, QString> map = {
        {"jpeg", "jpg"},    {"jpe", "jpg"}, {"heif", "heic"}, {"tif", "tiff"},
        {"markdown", "md"}, {"oga", "ogg"}, {"m4v", "mp4"},
    };
    return map;
}

// Keyed by canonical id, so "jpeg" and "jpe" share the row of "jpg". Inputs that cannot be
// written, such as "mkv" or "doc", need rows as well.
const QHash<QString, QStringList>& offeredOutputs() {
    static const QHash<QString, QStringList> map = [] {
        const QStringList video = {"mp4", "mov", "webm", "gif", "mp3", "m4a",
                                   "wav", "aac", "flac", "ogg", "opus"};
        const QStringList audio = {"mp3", "wav", "m4a", "aac", "flac", "ogg", "opus"};
        // The order inside these lists is the order in which outputIdsFor() offers them.
        const QStringList image = {"jpg", "png",  "webp", "heic", "avif",  "gif",
                                   "bmp", "tiff", "pdf",  "txt",  "pdfocr"};
        QHash<QString, QStringList> result;
        // Each media input is offered every format of its family except itself (outputIdsFor
        // puts the input's own format first where it can be written).
        for (const auto& id : {"jpg", "png", "webp", "heic", "avif", "gif", "bmp", "tiff"}) {
            QStringList row = image;
            row.removeAll(QString::fromLatin1(id));
            result.insert(id, row);
        }
        for (const auto& id : audio) {
            QStringList row = audio;
            row.removeAll(id);
            result.insert(id, row);
        }
        for (const auto& id : {"mp4", "mov", "mkv", "avi", "webm", "wmv", "flv"}) {
            QStringList row = video;
            row.removeAll(QString::fromLatin1(id));
            result.insert(id, row);
        }
        // Documents get a row each instead of a shared list, because their outputs differ: only
        // "pdf" leads to images and "pdfocr", and only "rtf", "md" and "txt" lead to "docx".
        result.insert("pdf", {"jpg", "png", "txt", "md", "pdfocr"});
        result.insert("docx", {"pdf", "txt", "md"});
        result.insert("doc", {"pdf", "txt", "md"});
        result.insert("rtf", {"pdf", "txt", "md", "docx"});
        result.insert("md", {"pdf", "txt", "docx"});
        result.insert("txt", {"pdf", "md", "docx"});
        return result;
    }();
    return map;
}

// Used for an id without a row of its own, so that an unlisted extension still gets the common
// outputs of its kind.
QStringList fallbackOutputs(MediaKind kind) {
    switch (kind) {
        case MediaKind::image:
            return {"jpg", "png", "webp", "pdf"};
        case MediaKind::document:
            return {"pdf", "txt", "md"};
        case MediaKind::audio:
            return {"mp3", "wav", "m4a", "flac"};
        case MediaKind::video:
            return {"mp4", "mov", "webm"};
    }
    return {};
}

}  // namespace

// The order of the rows is the catalogue order that outputIdsForKind() and idsOfKind() return.
// "pdf" and "pdfocr" share the extension "pdf", so an extension alone cannot name an output
// format; the id must be kept.
const std::vector<FormatSpec>& FormatRegistry::all() {
    using K = MediaKind;
    static const std::vector<FormatSpec> formats = {
        {"jpg", "JPEG", K::image, "image/jpeg", {"jpg", "jpeg", "jpe"}, true},
        {"png", "PNG", K::image, "image/png", {"png"}, false},
        {"webp", "WebP", K::image, "image/webp", {"webp"}, true},
        {"heic", "HEIC", K::image, "image/heic", {"heic", "heif"}, true},
        {"avif", "AVIF", K::image, "image/avif", {"avif"}, true},
        {"gif", "GIF", K::image, "image/gif", {"gif"}, false},
        {"bmp", "BMP", K::image, "image/bmp", {"bmp"}, false},
        {"tiff", "TIFF", K::image, "image/tiff", {"tiff", "tif"}, false},
        {"pdf", "PDF", K::document, "application/pdf", {"pdf"}, false},
        {"docx",
         "Word (DOCX)",
         K::document,
         "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
         {"docx"},
         false},
        {"txt", "Plain text", K::document, "text/plain", {"txt"}, false},
        {"pdfocr", "Searchable PDF", K::document, "application/pdf", {"pdf"}, false},
        {"md", "Markdown", K::document, "text/markdown", {"md", "markdown"}, false},
        {"mp3", "MP3", K::audio, "audio/mpeg", {"mp3"}, true},
        {"wav", "WAV", K::audio, "audio/wav", {"wav"}, false},
        {"m4a", "M4A (AAC)", K::audio, "audio/mp4", {"m4a"}, true},
        {"aac", "AAC", K::audio, "audio/aac", {"aac"}, true},
        {"flac", "FLAC", K::audio, "audio/flac", {"flac"}, false},
        {"ogg", "OGG (Vorbis)", K::audio, "audio/ogg", {"ogg", "oga"}, true},
        {"opus", "Opus", K::audio, "audio/opus", {"opus"}, true},
        {"mp4", "MP4 (H.264)", K::video, "video/mp4", {"mp4", "m4v"}, true},
        {"mov", "QuickTime (MOV)", K::video, "video/quicktime", {"mov"}, true},
        {"webm", "WebM (VP9)", K::video, "video/webm", {"webm"}, true},
    };
    return formats;
}

QString FormatRegistry::canonicalId(const QString& text) {
    const QString id = lowerWithoutFirstDot(text);
    // The second argument returns the text itself when there is no alias: ".JPEG" gives "jpg",
    // while "xyz" stays "xyz". The result is therefore not proof that the format exists.
    return aliases().value(id, id);
}

const FormatSpec* FormatRegistry::spec(const QString& id) {
    const auto& formats = all();
    const auto found = std::find_if(formats.begin(), formats.end(),
                                    [&](const FormatSpec& format) { return format.id == id; });
    // Points into the static catalogue, so callers must not delete it.
    return found == formats.end() ? nullptr : &*found;
}

// Gives nullptr for inputs that can be read but not written, such as "mkv", and "pdf", not
// "pdfocr", for the extension "pdf".
const FormatSpec* FormatRegistry::specForExtension(const QString& extension) {
    return spec(canonicalId(extension));
}

std::optional<MediaKind> FormatRegistry::kindForExtension(const QString& extension) {
    const auto& map = kindByExtension();
    // Works on the extension and not the canonical id, so "pdfocr", which is only an output, has
    // no kind here.
    const auto found = map.constFind(lowerWithoutFirstDot(extension));
    if (found == map.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

QStringList FormatRegistry::outputIdsFor(MediaKind kind, const QString& extension) {
    const QString id = canonicalId(extension);
    const auto& table = offeredOutputs();
    // The row is chosen by id alone; `kind` matters only for the fallback and for the test below.
    const auto row = table.contains(id) ? table.value(id) : fallbackOutputs(kind);

    QStringList result;
    // A media file can always be re-encoded into its own format; a document cannot be
    // "converted" into itself.
    if (kind != MediaKind::document && spec(id) != nullptr) {
        // "jpeg" starts with "jpg" and goes on with "png" and "webp". "mkv" has no spec, so its
        // list starts with "mp4" from the row.
        result.append(id);
    }
    for (const auto& output : row) {
        // Keeps the input's own id from appearing twice, or at all for a document, should a row
        // name it.
        if (output != id) {
            result.append(output);
        }
    }
    return result;
}

QStringList FormatRegistry::outputIdsForKind(MediaKind kind) {
    // The set merges repeats, as many inputs share outputs and aliases give the same list again,
    // but it has no useful order.
    QSet<QString> offered;
    for (const QString& extension : inputExtensionsFor(kind)) {
        for (const QString& id : outputIdsFor(kind, extension)) {
            offered.insert(id);
        }
    }
    QStringList result;
    // Walking the catalogue restores a fixed order. For video the list starts with "gif", then the
    // audio formats, then "mp4", "mov" and "webm".
    for (const FormatSpec& format : all()) {
        if (offered.contains(format.id)) {
            result.append(format.id);
        }
    }
    return result;
}

// Goes by what the format is, not by what is offered: "pdf" is absent for images here, though
// outputIdsForKind() includes it.
QStringList FormatRegistry::idsOfKind(MediaKind kind) {
    QStringList result;
    for (const FormatSpec& format : all()) {
        if (format.kind == kind) {
            result.append(format.id);
        }
    }
    return result;
}

QStringList FormatRegistry::aliasesOf(const QString& id) {
    QStringList result;
    // Searches the alias table backwards, from id to alternative names, by visiting each entry.
    for (auto alias = aliases().constBegin(); alias != aliases().constEnd(); ++alias) {
        if (alias.value() == id) {
            result.append(alias.key());
        }
    }
    // QHash iterates in no fixed order, so without sorting the result could differ between runs.
    result.sort();
    return result;
}

QStringList FormatRegistry::allInputExtensions() {
    // Hash keys come unordered too, hence the sort.
    QStringList extensions = kindByExtension().keys();
    std::sort(extensions.begin(), extensions.end());
    return extensions;
}

QStringList FormatRegistry::inputExtensionsFor(MediaKind kind) {
    // Expects one row per kind; a second row for the same kind would be ignored here, though
    // kindByExtension() would still read it.
    for (const auto& row : inputExtensionTable()) {
        if (row.kind == kind) {
            return row.extensions;
        }
    }
    return {};
}

QString FormatRegistry::usageHint(const QString& id) {
    static const QHash<QString, QString> hints = {
        {"jpg", "Smallest photos, universal support"},
        {"png", "Lossless, keeps transparency"},
        {"webp", "Small files, modern browsers"},
        {"heic", "Apple format, small at high quality"},
        {"avif", "Newest format, best compression"},
        {"gif", "Animated or indexed colour"},
        {"bmp", "Uncompressed, very large"},
        {"tiff", "Print and archival work"},
        {"pdf", "Documents and page-per-image"},
        {"docx", "Editable Word document"},
        {"txt", "Plain text, no formatting"},
        {"pdfocr", "Scanned pages you can search and select"},
        {"md", "Markdown with headings"},
        {"mp3", "Plays everywhere"},
        {"wav", "Uncompressed audio"},
        {"m4a", "Apple audio, efficient"},
        {"aac", "Efficient lossy audio"},
        {"flac", "Lossless, smaller than WAV"},
        {"ogg", "Open format, good quality"},
        {"opus", "Best quality per bit"},
        {"mp4", "Universal video, H.264"},
        {"mov", "Apple video container"},
        {"webm", "Open web video, VP9"},
    };
    // Takes canonical ids only: "jpg" has a hint, while "jpeg" gives an empty string.
    return hints.value(id);
}
