#pragma once

#include <mutex>
#include <optional>

// What the picture codec library can do with HEIF on this machine. libheif reaches us through
// libvips, and whether it can write HEIC depends on an HEVC encoder plug-in (x265) that a
// distribution may leave out, so both are asked of the running library, not assumed.
class HeifSupport {
public:
    virtual ~HeifSupport() = default;

    // libheif can encode HEVC, so HEIC files can be written.
    virtual bool canWriteHeic() = 0;

    // libheif can encode AV1, so AVIF files can be written without the media engine.
    virtual bool canWriteAvif() = 0;

    // libvips has its libheif loader, so HEIC and AVIF pictures can be read.
    virtual bool canReadHeif() = 0;
};

// The answers of the libvips in this process, found once and kept. The write tests encode a
// tiny picture, because only a real encode shows whether an HEVC or AV1 encoder is there. Safe to
// call from several threads; libvips must have been started.
class LibvipsHeifSupport final : public HeifSupport {
public:
    bool canWriteHeic() override;
    bool canWriteAvif() override;
    bool canReadHeif() override;

private:
    // Encodes a tiny picture once with AV1 (or else HEVC) and remembers whether it worked.
    bool _encodes(bool av1, std::optional<bool>& answer);

    std::mutex mutex_;
    std::optional<bool> canWriteHeic_;
    std::optional<bool> canWriteAvif_;
};
