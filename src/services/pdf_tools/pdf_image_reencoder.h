#pragma once

#include <optional>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "models/pdf_image_policy.h"
#include "models/pdf_image_report.h"
#include "services/pdf_tools/pdf_image_use.h"
#include "utils/cancel_token.h"

// Applies one level's image policy to one picture of a document: downsamples it with libvips
// when it is stored at more than threshold × target resolution for the largest size it is
// drawn at, re-encodes it as JPEG where lossy re-encoding is allowed, and replaces the stream
// only when that saves at least the policy's minimum fraction. Pictures it cannot decode
// faithfully (masks, 1-bit and 16-bit samples, indexed and special colour spaces, JPEG 2000,
// JBIG2, fax, remapped /Decode ranges) are kept as they are. A JPEG that keeps its pixels, at
// every level, is repacked with Huffman tables of its own when that saves bytes; it still
// counts as kept, since not one pixel changes.
class PdfImageReencoder {
public:
    // Decoded pictures larger than this are left alone rather than held in memory.
    static constexpr qint64 maximumDecodedBytes = 512LL * 1024 * 1024;

    // A cancel stops libvips in the middle of a large picture, which is then kept as it was;
    // the caller sees the cancel at its next check.
    explicit PdfImageReencoder(PdfImagePolicy policy, CancelToken token = CancelToken())
        : policy_(std::move(policy)), token_(std::move(token)) {}

    // Replaces the picture's stream in its document when that pays off; the entry says what
    // was done and the stored sizes before and after.
    PdfImageReport::Entry process(const PdfImageUse& use) const;

private:
    // The downsampled or re-encoded picture, already in place; none when it keeps its pixels.
    std::optional<PdfImageReport::Entry> _reencode(const PdfImageUse& use,
                                                   const Buffer& stored) const;

    PdfImagePolicy policy_;
    CancelToken token_;
};
