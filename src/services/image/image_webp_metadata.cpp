/*
 * Walks the RIFF chunks of a WebP one by one and copies them to a new array, leaving out EXIF, XMP
 * and ICCP. A length that runs past the end gives none. The header flags and the RIFF size are
 * corrected to match what is left.
 */
#include "services/image/image_webp_metadata.h"

namespace ImageWebpMetadata {

namespace {

quint32 littleEndian32(const QByteArray& bytes, qsizetype at) {
    return quint32(uchar(bytes[at])) | (quint32(uchar(bytes[at + 1])) << 8) |
           (quint32(uchar(bytes[at + 2])) << 16) | (quint32(uchar(bytes[at + 3])) << 24);
}

void putLittleEndian32(QByteArray& bytes, qsizetype at, quint32 value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
    }
}

// Flags of the extended-format header chunk that announce metadata chunks.
constexpr uchar iccFlag = 0x20;
constexpr uchar exifFlag = 0x08;
constexpr uchar xmpFlag = 0x04;

}  // namespace

std::optional<QByteArray> withoutMetadata(const QByteArray& webp) {
    constexpr qsizetype headerSize = 12;
    if (webp.size() < headerSize || !webp.startsWith("RIFF") || webp.mid(8, 4) != "WEBP") {
        return std::nullopt;
    }
    QByteArray out = webp.left(headerSize);
    qsizetype pos = headerSize;
    while (pos < webp.size()) {
        if (pos + 8 > webp.size()) {
            return std::nullopt;
        }
        const QByteArray fourcc = webp.mid(pos, 4);
        const quint32 size = littleEndian32(webp, pos + 4);
        const qsizetype padded = qsizetype(size) + (size & 1);
        // RIFF pads odd chunks to an even length, so a 5-byte payload takes 8 + 6 bytes. The limit
        // grows by the same byte, which lets a last chunk without its padding pass.
        if (qint64(pos) + 8 + padded > webp.size() + (size & 1)) {
            return std::nullopt;
        }
        QByteArray chunk = webp.mid(pos, 8 + padded);
        if (fourcc == "VP8X" && chunk.size() >= 9) {
            chunk[8] = char(uchar(chunk[8]) & ~(iccFlag | exifFlag | xmpFlag));
        }
        if (fourcc != "EXIF" && fourcc != "XMP " && fourcc != "ICCP") {
            out += chunk;
        }
        pos += 8 + padded;
    }
    // The RIFF size leaves out the tag and the size field itself, hence minus 8.
    putLittleEndian32(out, 4, quint32(out.size() - 8));
    return out;
}

}  // namespace ImageWebpMetadata
