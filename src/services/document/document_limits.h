#pragma once

#include <QtGlobal>

// Bounds on what the readers of outside documents allocate. A crafted file can claim any
// size in its headers, so these are counted while reading, never taken from the file.
namespace DocumentLimits {

// The most bytes one compressed part or stream may inflate to.
inline constexpr qint64 maxInflatedBytes = qint64(256) * 1024 * 1024;

// The most entries a DOCX archive may hold; word processors write a few dozen.
inline constexpr qint64 maxZipEntries = 10000;

// The deepest element nesting read from a document's XML. Word documents stay far below;
// the limit keeps the walk over nested text boxes from growing without bound.
inline constexpr int maxXmlDepth = 256;

}  // namespace DocumentLimits
