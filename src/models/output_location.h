#pragma once

#include <QString>
#include <array>

// Where conversion outputs are written. Persisted by name.
enum class OutputLocation { alongsideSource, appFolder, custom };

inline constexpr std::array<OutputLocation, 3> allOutputLocations = {
    OutputLocation::alongsideSource, OutputLocation::appFolder, OutputLocation::custom};

QString name(OutputLocation location);
