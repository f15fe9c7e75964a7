#pragma once

#include <QString>
#include <array>

// How a picture or video is sized. Persisted by name.
enum class ResizeMode { none, dimensions, percent };

inline constexpr std::array<ResizeMode, 3> allResizeModes = {
    ResizeMode::none, ResizeMode::dimensions, ResizeMode::percent};

QString name(ResizeMode mode);
