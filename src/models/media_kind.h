#pragma once

#include <QString>
#include <array>

// The four kinds of file Ferrowick handles. The declaration order is significant: tables and
// switches are indexed by it, and the names are what the stores persist.
enum class MediaKind { image, document, audio, video };

inline constexpr std::array<MediaKind, 4> allMediaKinds = {MediaKind::image, MediaKind::document,
                                                           MediaKind::audio, MediaKind::video};

// The persisted value name: "image", "document", "audio", "video".
QString name(MediaKind kind);

// The text shown to people: "Image", "Document", "Audio", "Video".
QString label(MediaKind kind);
