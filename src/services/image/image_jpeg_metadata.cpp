#include "services/image/image_jpeg_metadata.h"

namespace ImageJpegMetadata {

namespace {

constexpr uchar markerPrefix = 0xFF;
constexpr uchar startOfImage = 0xD8;
constexpr uchar endOfImage = 0xD9;
constexpr uchar startOfScan = 0xDA;
constexpr uchar jfif = 0xE0;   // APP0
constexpr uchar adobe = 0xEE;  // APP14: tells decoders how the colours were transformed
constexpr uchar comment = 0xFE;

uchar at(const QByteArray& bytes, qsizetype index) {
    return static_cast<uchar>(bytes[index]);
}

bool isRestart(uchar marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

bool isStandalone(uchar marker) {
    return isRestart(marker) || marker == 0x01;
}

// Application segments other than APP0 and APP14 carry metadata (EXIF, XMP, ICC, IPTC, MPF …).
bool isMetadata(uchar marker) {
    return (marker >= 0xE1 && marker <= 0xEF && marker != adobe) || marker == comment;
}

void appendBigEndian16(QByteArray& out, int value) {
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

}  // namespace

QByteArray orientationSegment(int orientation) {
    QByteArray exif("Exif\0\0", 6);
    exif.append("MM\0\x2A\0\0\0\x08", 8);  // big-endian TIFF header, first directory at 8
    appendBigEndian16(exif, 1);            // one entry
    appendBigEndian16(exif, 0x0112);       // Orientation
    appendBigEndian16(exif, 3);            // SHORT
    exif.append("\0\0\0\x01", 4);          // one value, stored in place
    appendBigEndian16(exif, orientation);
    exif.append("\0\0", 2);
    exif.append("\0\0\0\0", 4);  // no further directory
    QByteArray segment;
    segment.append(char(markerPrefix));
    segment.append(char(0xE1));
    appendBigEndian16(segment, int(exif.size()) + 2);
    return segment + exif;
}

std::optional<QByteArray> withoutMetadata(const QByteArray& jpeg, int orientation) {
    const qsizetype size = jpeg.size();
    if (size < 4 || at(jpeg, 0) != markerPrefix || at(jpeg, 1) != startOfImage) {
        return std::nullopt;
    }
    QByteArray out = jpeg.left(2);
    const QByteArray orientationBlock =
        orientation > 1 && orientation <= 8 ? orientationSegment(orientation) : QByteArray();
    bool orientationWritten = orientationBlock.isEmpty();
    qsizetype pos = 2;
    while (pos + 1 < size) {
        if (at(jpeg, pos) != markerPrefix) {
            return std::nullopt;
        }
        while (pos + 1 < size && at(jpeg, pos + 1) == markerPrefix) {
            ++pos;  // fill bytes before a marker
        }
        if (pos + 1 >= size) {
            return std::nullopt;
        }
        const uchar marker = at(jpeg, pos + 1);
        if (marker != jfif && !orientationWritten) {
            out += orientationBlock;  // after JFIF's APP0 when there is one, else after SOI
            orientationWritten = true;
        }
        if (marker == endOfImage) {
            out.append(char(markerPrefix));
            out.append(char(endOfImage));
            return out;
        }
        if (isStandalone(marker)) {
            out.append(jpeg.mid(pos, 2));
            pos += 2;
            continue;
        }
        if (pos + 3 >= size) {
            return std::nullopt;
        }
        const int length = (at(jpeg, pos + 2) << 8) | at(jpeg, pos + 3);
        if (length < 2 || pos + 2 + length > size) {
            return std::nullopt;
        }
        if (!isMetadata(marker)) {
            out.append(jpeg.mid(pos, 2 + length));
        }
        pos += 2 + length;
        if (marker == startOfScan) {
            // Entropy-coded data runs to the next marker; inside it 0xFF is always followed by
            // a stuffed zero or a restart marker.
            const qsizetype start = pos;
            while (pos + 1 < size && !(at(jpeg, pos) == markerPrefix && at(jpeg, pos + 1) != 0 &&
                                       !isRestart(at(jpeg, pos + 1)))) {
                ++pos;
            }
            out.append(jpeg.mid(start, pos - start));
        }
    }
    return std::nullopt;  // no end-of-image marker
}

}  // namespace ImageJpegMetadata
