#pragma once

#include <QString>

// Names for new files that never replace an existing one.
namespace OutputNaming {

// "{stem} (1).{ext}", "{stem} (2).{ext}" … the first that is free in `folder`; after 9999
// taken names, "{stem}-{timestamp}.{ext}".
QString firstFreePath(const QString& folder, const QString& stem, const QString& extension);

// `folder/{stem}.{ext}` when free, otherwise firstFreePath.
QString freePath(const QString& folder, const QString& stem, const QString& extension);

}  // namespace OutputNaming
