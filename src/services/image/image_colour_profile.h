#pragma once

#include <QByteArray>
#include <vips/vips8>

// Tells an sRGB colour profile from the others (Display P3, Adobe RGB, camera profiles …) by
// what it describes rather than by its name: an RGB matrix profile whose primaries are sRGB's.
// Pictures tagged with sRGB need no conversion before their profile is dropped, which keeps
// them untouched (a JPEG can then go into a PDF byte for byte).
namespace ImageColourProfile {

// Whether the ICC profile is an RGB profile with sRGB's primaries and a gamma-like tone curve.
bool isSrgb(const QByteArray& icc);

// Whether the picture carries a colour profile other than sRGB.
bool hasNonSrgbProfile(const vips::VImage& image);

}  // namespace ImageColourProfile
