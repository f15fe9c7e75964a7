#pragma once

#include <QString>
#include <variant>

#include "models/audio_options.h"
#include "models/document_options.h"
#include "models/image_options.h"
#include "models/media_kind.h"
#include "models/video_options.h"
#include "utils/json_fields.h"

// The option record of one batch: exactly one of the four per-kind records, held by value.
class ConversionOptions {
public:
    using Value = std::variant<ImageOptions, AudioOptions, VideoOptions, DocumentOptions>;

    ConversionOptions() : value_(ImageOptions{}) {}
    ConversionOptions(ImageOptions options) : value_(std::move(options)) {}
    ConversionOptions(AudioOptions options) : value_(std::move(options)) {}
    ConversionOptions(VideoOptions options) : value_(std::move(options)) {}
    ConversionOptions(DocumentOptions options) : value_(std::move(options)) {}

    // The option family: image, audio, video or document.
    MediaKind kind() const;

    // The record when it is of type T, otherwise nullptr.
    template <typename T>
    const T* as() const {
        return std::get_if<T>(&value_);
    }

    const Value& value() const { return value_; }

    // One line describing the options, parts joined with " · ".
    QString summary() const;

    // A JSON object whose first key, "kind", names the family.
    Json toJson() const;

    // Reads any family by its "kind"; an unknown or missing kind gives the default image
    // record. A value of the wrong JSON type raises JsonTypeError.
    static ConversionOptions fromJson(const Json& object);

    bool operator==(const ConversionOptions&) const = default;

private:
    Value value_;
};
