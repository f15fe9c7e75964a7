#include "services/pdf_tools/pdf_image_reencoder.h"

#include <cmath>
#include <optional>
#include <qpdf/Buffer.hh>
#include <string>
#include <vector>
#include <vips/vips8>

#include "services/pdf_tools/jpeg_huffman_optimizer.h"

namespace {

enum class Storage { jpeg, samples };

// Filters qpdf undoes losslessly (qpdf_dl_specialized), so the stored samples can be read.
bool isLosslessFilter(const std::string& name) {
    return name == "/FlateDecode" || name == "/LZWDecode" || name == "/ASCII85Decode" ||
           name == "/ASCIIHexDecode" || name == "/RunLengthDecode" || name == "/Fl" ||
           name == "/LZW" || name == "/A85" || name == "/AHx" || name == "/RL";
}

// /Filter may be a name or an array of names (often a one-element array).
std::optional<Storage> storageOf(QPDFObjectHandle dict) {
    std::vector<std::string> filters;
    QPDFObjectHandle filter = dict.getKey("/Filter");
    if (filter.isName()) {
        filters.push_back(filter.getName());
    } else if (filter.isArray()) {
        for (auto& item : filter.aitems()) {
            if (!item.isName()) {
                return std::nullopt;
            }
            filters.push_back(item.getName());
        }
    } else if (!filter.isNull()) {
        return std::nullopt;
    }
    if (filters.size() == 1 && (filters[0] == "/DCTDecode" || filters[0] == "/DCT")) {
        return Storage::jpeg;
    }
    for (const std::string& name : filters) {
        if (!isLosslessFilter(name)) {
            return std::nullopt;
        }
    }
    return Storage::samples;
}

// The number of colour components, for the colour spaces whose samples map plainly onto a
// JPEG's: DeviceGray/RGB/CMYK and their calibrated and ICC-based equivalents.
std::optional<int> componentsOf(QPDFObjectHandle colourSpace) {
    if (colourSpace.isName()) {
        const std::string name = colourSpace.getName();
        if (name == "/DeviceGray" || name == "/G") {
            return 1;
        }
        if (name == "/DeviceRGB" || name == "/RGB") {
            return 3;
        }
        if (name == "/DeviceCMYK" || name == "/CMYK") {
            return 4;
        }
        return std::nullopt;
    }
    if (colourSpace.isArray() && colourSpace.getArrayNItems() >= 2 &&
        colourSpace.getArrayItem(0).isName()) {
        const std::string family = colourSpace.getArrayItem(0).getName();
        if (family == "/CalGray") {
            return 1;
        }
        if (family == "/CalRGB") {
            return 3;
        }
        if (family == "/ICCBased") {
            QPDFObjectHandle profile = colourSpace.getArrayItem(1);
            if (profile.isStream() && profile.getDict().getKey("/N").isInteger()) {
                const long long n = profile.getDict().getKey("/N").getIntValue();
                if (n == 1 || n == 3 || n == 4) {
                    return static_cast<int>(n);
                }
            }
        }
    }
    return std::nullopt;
}

// A /Decode array that maps every sample onto itself ([0 1 0 1 …]) changes nothing; any other
// one remaps the samples, which a re-encoded picture could not keep.
bool decodeIsIdentity(QPDFObjectHandle decode, int components) {
    if (decode.isNull()) {
        return true;
    }
    if (!decode.isArray() || decode.getArrayNItems() != 2 * components) {
        return false;
    }
    for (int i = 0; i < 2 * components; ++i) {
        double value = 0;
        if (!decode.getArrayItem(i).getValueAsNumber(value) || value != (i % 2 == 0 ? 0.0 : 1.0)) {
            return false;
        }
    }
    return true;
}

std::optional<int> positiveInteger(QPDFObjectHandle value) {
    if (!value.isInteger() || value.getIntValue() <= 0 || value.getIntValue() > 1'000'000) {
        return std::nullopt;
    }
    return static_cast<int>(value.getIntValue());
}

VipsInterpretation interpretationFor(int components) {
    switch (components) {
        case 1:
            return VIPS_INTERPRETATION_B_W;
        case 4:
            return VIPS_INTERPRETATION_CMYK;
        default:
            return VIPS_INTERPRETATION_sRGB;
    }
}

// libjpeg decodes a JPEG at a half, a quarter or an eighth of its size for a fraction of the
// work. A picture that is to shrink that much is decoded smaller, as long as at least 1.5 times
// the target size remains for the resampling kernel to bring down, so detail is not lost.
int jpegShrinkFor(double scale) {
    for (const int shrink : {8, 4, 2}) {
        if (1.0 / shrink >= scale * 1.5) {
            return shrink;
        }
    }
    return 1;
}

// The JPEG is collected as libvips writes it, a few kilobytes at a time while the picture is
// computed; refusing a write once the run is cancelled stops even a very large picture within
// moments.
struct JpegSink {
    std::string bytes;
    const CancelToken* token;
};

gint64 collectUnlessCancelled(VipsTargetCustom*, const void* data, gint64 length, void* user) {
    auto* sink = static_cast<JpegSink*>(user);
    if (sink->token->isCancelled()) {
        return -1;
    }
    sink->bytes.append(static_cast<const char*>(data), static_cast<size_t>(length));
    return length;
}

}  // namespace

PdfImageReport::Entry PdfImageReencoder::process(const PdfImageUse& use) const {
    QPDFObjectHandle image = use.image;
    const std::shared_ptr<Buffer> stored = image.getRawStreamData();
    const qint64 storedBytes = static_cast<qint64>(stored->getSize());
    if (std::optional<PdfImageReport::Entry> reencoded = _reencode(use, *stored)) {
        return *reencoded;
    }
    // A picture that keeps its pixels may still lose bytes: a JPEG's Huffman tables, made for
    // its own data, code the very same coefficients in less space.
    if (storageOf(image.getDict()) == Storage::jpeg && !token_.isCancelled()) {
        const std::string_view bytes(reinterpret_cast<const char*>(stored->getBuffer()),
                                     stored->getSize());
        if (std::optional<std::string> optimized = JpegHuffmanOptimizer::optimize(bytes)) {
            const auto optimizedBytes = static_cast<qint64>(optimized->size());
            // The filter and every key stay: only the entropy coding changed.
            image.replaceStreamData(*optimized, image.getDict().getKey("/Filter"),
                                    image.getDict().getKey("/DecodeParms"));
            return {PdfImageAction::kept, storedBytes, optimizedBytes};
        }
    }
    return {PdfImageAction::kept, storedBytes, storedBytes};
}

std::optional<PdfImageReport::Entry> PdfImageReencoder::_reencode(const PdfImageUse& use,
                                                                  const Buffer& stored) const {
    QPDFObjectHandle image = use.image;
    QPDFObjectHandle dict = image.getDict();
    const qint64 storedBytes = static_cast<qint64>(stored.getSize());
    const std::nullopt_t kept = std::nullopt;

    if (!policy_.lossyAllowed || use.sizeUnknown) {
        return kept;
    }
    const auto width = positiveInteger(dict.getKey("/Width"));
    const auto height = positiveInteger(dict.getKey("/Height"));
    if (!width || !height || *width < policy_.minimumImageSize ||
        *height < policy_.minimumImageSize) {
        return kept;
    }
    if (dict.getKey("/ImageMask").isBool() && dict.getKey("/ImageMask").getBoolValue()) {
        return kept;  // a stencil: 1-bit by definition
    }
    if (!dict.getKey("/Mask").isNull()) {
        return kept;  // colour-key and stencil masks name exact samples that JPEG would blur
    }
    QPDFObjectHandle bits = dict.getKey("/BitsPerComponent");
    if (!bits.isInteger() || bits.getIntValue() != 8) {
        return kept;
    }
    const auto storage = storageOf(dict);
    const auto components = componentsOf(dict.getKey("/ColorSpace"));
    if (!storage || !components || !decodeIsIdentity(dict.getKey("/Decode"), *components)) {
        return kept;
    }
    const bool cmyk = *components == 4;
    if (cmyk && !policy_.convertCmykToRgb) {
        return kept;
    }

    // The resolution the picture has at the largest size it is drawn at; the poorer axis
    // decides, so a stretched picture is never made softer than its stretch already makes it.
    const std::optional<int> target = *components == 1 ? policy_.greyPpi : policy_.colourPpi;
    std::optional<double> scale;
    if (target && use.widthPoints > 0 && use.heightPoints > 0) {
        const double effective =
            std::min(*width * 72.0 / use.widthPoints, *height * 72.0 / use.heightPoints);
        if (effective > policy_.downsampleThreshold * *target) {
            scale = *target / effective;
        }
    }
    if (*storage == Storage::jpeg && !scale && !policy_.recompressJpeg) {
        return kept;
    }

    try {
        vips::VImage picture;
        std::shared_ptr<Buffer> samples;
        if (*storage == Storage::jpeg) {
            picture = vips::VImage::new_from_buffer(
                stored.getBuffer(), stored.getSize(), "",
                vips::VImage::option()->set("shrink", scale ? jpegShrinkFor(*scale) : 1));
            if (picture.bands() != *components || picture.format() != VIPS_FORMAT_UCHAR) {
                return kept;
            }
        } else {
            const qint64 needed = static_cast<qint64>(*width) * *height * *components;
            if (needed > maximumDecodedBytes) {
                return kept;
            }
            samples = image.getStreamData(qpdf_dl_specialized);
            if (static_cast<qint64>(samples->getSize()) < needed) {
                return kept;
            }
            picture = vips::VImage::new_from_memory(samples->getBuffer(), needed, *width, *height,
                                                    *components, VIPS_FORMAT_UCHAR);
        }
        picture = picture.copy(
            vips::VImage::option()->set("interpretation", interpretationFor(*components)));
        if (cmyk) {
            picture = picture.colourspace(VIPS_INTERPRETATION_sRGB);
        }
        if (scale) {
            // From whatever size the picture was decoded at to the size the level wants.
            const double horizontal =
                std::max(1.0, std::round(*width * *scale)) / static_cast<double>(picture.width());
            const double vertical =
                std::max(1.0, std::round(*height * *scale)) / static_cast<double>(picture.height());
            // Mitchell's cubic rather than the sharper Catmull-Rom one: it leaves less of the
            // grain and ringing next to the new size's limit, which JPEG would spend bytes on
            // (about 6 % of a photo at the same quality) and which a page at this resolution
            // does not show anyway.
            picture = picture.resize(horizontal, vips::VImage::option()
                                                     ->set("vscale", vertical)
                                                     ->set("kernel", VIPS_KERNEL_MITCHELL));
        }
        const VipsForeignSubsample subsample =
            policy_.chromaSubsampling == PdfImagePolicy::ChromaSubsampling::full
                ? VIPS_FOREIGN_SUBSAMPLE_OFF
                : VIPS_FOREIGN_SUBSAMPLE_AUTO;
        JpegSink sink{{}, &token_};
        VipsTargetCustom* custom = vips_target_custom_new();
        g_signal_connect(custom, "write", G_CALLBACK(collectUnlessCancelled), &sink);
        const vips::VTarget target(VIPS_TARGET(custom));
        picture.jpegsave_target(target, vips::VImage::option()
                                            ->set("Q", policy_.jpegQuality)
                                            ->set("optimize_coding", true)
                                            ->set("strip", true)
                                            ->set("subsample_mode", subsample));
        const std::string& encoded = sink.bytes;

        const qint64 newBytes = static_cast<qint64>(encoded.size());
        if (static_cast<double>(newBytes) >
            static_cast<double>(storedBytes) * (1.0 - policy_.minimumSaving)) {
            return kept;
        }
        image.replaceStreamData(encoded, QPDFObjectHandle::newName("/DCTDecode"),
                                QPDFObjectHandle::newNull());
        dict.replaceKey("/Width", QPDFObjectHandle::newInteger(picture.width()));
        dict.replaceKey("/Height", QPDFObjectHandle::newInteger(picture.height()));
        dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
        if (cmyk) {
            dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
        }
        // The new samples are plain, so an old sample mapping must not be applied to them.
        dict.removeKey("/Decode");
        dict.removeKey("/DecodeParms");
        return PdfImageReport::Entry{
            scale ? PdfImageAction::downsampled : PdfImageAction::recompressed, storedBytes,
            newBytes};
    } catch (const vips::VError&) {
        return kept;  // a picture libvips cannot read stays exactly as it was
    } catch (const std::runtime_error&) {
        return kept;  // stream data qpdf cannot decode
    }
}
