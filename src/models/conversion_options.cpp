/*
 * Forwards each call to whichever of the four records the variant holds, and rebuilds the right
 * one from JSON by its "kind" tag.
 */
#include "models/conversion_options.h"

namespace {

// Merges several lambdas into one callable by inheriting their call operators, so std::visit can
// choose by record type.
template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

}  // namespace

// There is no catch-all handler, so adding a record type to the variant fails to compile until it
// is given a kind here.
MediaKind ConversionOptions::kind() const {
    return std::visit(Overloaded{
                          [](const ImageOptions&) { return MediaKind::image; },
                          [](const AudioOptions&) { return MediaKind::audio; },
                          [](const VideoOptions&) { return MediaKind::video; },
                          [](const DocumentOptions&) { return MediaKind::document; },
                      },
                      value_);
}

QString ConversionOptions::summary() const {
    return std::visit([](const auto& options) { return options.summary(); }, value_);
}

Json ConversionOptions::toJson() const {
    return std::visit([](const auto& options) { return options.toJson(); }, value_);
}

ConversionOptions ConversionOptions::fromJson(const Json& object) {
    const auto kind = JsonFields::readOptionalString(object, "kind");
    // An absent kind is an empty optional, which equals none of these strings and so falls through
    // to the default record.
    if (kind == QStringLiteral("audio")) {
        return AudioOptions::fromJson(object);
    }
    if (kind == QStringLiteral("video")) {
        return VideoOptions::fromJson(object);
    }
    if (kind == QStringLiteral("document")) {
        return DocumentOptions::fromJson(object);
    }
    if (kind == QStringLiteral("image")) {
        return ImageOptions::fromJson(object);
    }
    return ImageOptions{};
}
