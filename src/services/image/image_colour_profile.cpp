/*
 * Judges from the raw bytes of an ICC profile whether it describes sRGB. The profile's tag table
 * is searched for the three primaries, which must lie close to fixed reference values, and then
 * for the three tone curves. A missing tag, or one that reaches past the end of the data, counts
 * as not sRGB. For a picture, the embedded profile is put through the same test, and having none
 * counts as nothing to convert.
 */
#include "services/image/image_colour_profile.h"

#include <array>
#include <cmath>
#include <optional>

namespace ImageColourProfile {

namespace {

// The caller must make sure that four bytes exist from `at`. The uchar casts stop bytes above 127
// from being sign-extended over the higher bits.
quint32 bigEndian32(const QByteArray& bytes, qsizetype at) {
    return (quint32(uchar(bytes[at])) << 24) | (quint32(uchar(bytes[at + 1])) << 16) |
           (quint32(uchar(bytes[at + 2])) << 8) | quint32(uchar(bytes[at + 3]));
}

// The data of one tag of the profile; empty when it is missing or lies outside the profile.
QByteArray tagData(const QByteArray& icc, const char* signature) {
    constexpr qsizetype headerSize = 128;
    if (icc.size() < headerSize + 4) {
        return {};
    }
    const quint32 count = bigEndian32(icc, headerSize);
    const QByteArray wanted(signature, 4);
    for (quint32 i = 0; i < count && i < 256; ++i) {
        // Entries are 12 bytes long (signature, offset, size) and follow the 4-byte count: the
        // first is at 132, the second at 144.
        const qsizetype entry = headerSize + 4 + qsizetype(i) * 12;
        if (entry + 12 > icc.size()) {
            return {};
        }
        if (icc.mid(entry, 4) != wanted) {
            continue;
        }
        const quint32 offset = bigEndian32(icc, entry + 4);
        const quint32 size = bigEndian32(icc, entry + 8);
        // Added in 64 bits, since an offset of 0xFFFFFFFF plus a size of 1 would wrap to 0 in 32
        // bits and pass.
        if (qint64(offset) + size > icc.size()) {
            return {};
        }
        return icc.mid(offset, size);
    }
    return {};
}

// An XYZ tag's first value.
std::optional<std::array<double, 3>> xyz(const QByteArray& icc, const char* signature) {
    const QByteArray data = tagData(icc, signature);
    if (data.size() < 20 || !data.startsWith("XYZ ")) {
        return std::nullopt;
    }
    std::array<double, 3> value{};
    for (int i = 0; i < 3; ++i) {
        // Signed fixed point with 16 fraction bits: a stored 28577 gives about 0.4361.
        value[size_t(i)] = qint32(bigEndian32(data, 8 + 4 * i)) / 65536.0;
    }
    return value;
}

// sRGB's primaries adapted to the D50 profile connection space, as every sRGB profile holds them.
constexpr std::array<std::array<double, 3>, 3> srgbPrimaries = {{
    {0.4361, 0.2225, 0.0139},
    {0.3851, 0.7169, 0.0971},
    {0.1431, 0.0606, 0.7141},
}};

bool gammaLike(const QByteArray& curve) {
    if (curve.startsWith("para")) {
        return true;
    }
    if (!curve.startsWith("curv") || curve.size() < 12) {
        return false;
    }
    const quint32 entries = bigEndian32(curve, 8);
    if (entries == 0) {
        return false;  // identity: linear light
    }
    if (entries == 1 && curve.size() >= 14) {
        // Fixed point with 8 fraction bits: bytes 0x02 0x33 are 563, and 563 / 256 is about 2.2,
        // inside the accepted range.
        const double gamma = ((uchar(curve[12]) << 8) | uchar(curve[13])) / 256.0;
        return gamma > 2.0 && gamma < 2.6;
    }
    return true;  // a sampled curve, as sRGB profiles carry theirs
}

}  // namespace

bool isSrgb(const QByteArray& icc) {
    if (icc.size() < 132 || icc.mid(16, 4) != QByteArrayLiteral("RGB ")) {
        return false;
    }
    const char* tags[] = {"rXYZ", "gXYZ", "bXYZ"};
    for (size_t i = 0; i < 3; ++i) {
        const auto value = xyz(icc, tags[i]);
        if (!value) {
            return false;
        }
        for (size_t c = 0; c < 3; ++c) {
            // The margin allows for rounding between profiles but not for a wider gamut: Display
            // P3's red X is about 0.515, some 0.079 away from sRGB's 0.4361.
            if (std::abs((*value)[c] - srgbPrimaries[i][c]) > 0.005) {
                return false;
            }
        }
    }
    return gammaLike(tagData(icc, "rTRC")) && gammaLike(tagData(icc, "gTRC")) &&
           gammaLike(tagData(icc, "bTRC"));
}

bool hasNonSrgbProfile(const vips::VImage& image) {
    if (image.get_typeof(VIPS_META_ICC_NAME) == 0) {
        return false;
    }
    size_t length = 0;
    const void* data = image.get_blob(VIPS_META_ICC_NAME, &length);
    // fromRawData does not copy; the bytes stay owned by `image`, which outlives this call.
    return !isSrgb(QByteArray::fromRawData(static_cast<const char*>(data), qsizetype(length)));
}

}  // namespace ImageColourProfile
