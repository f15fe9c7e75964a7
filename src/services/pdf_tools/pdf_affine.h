#pragma once

#include <cmath>

// A PDF transformation matrix [a b c d e f], applied to row vectors as PDF does: a point
// (x, y) maps to (a·x + c·y + e, b·x + d·y + f).
struct PdfAffine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    // This transformation followed by `then` (what "cm" does: the new matrix comes first).
    PdfAffine then(const PdfAffine& next) const {
        return {a * next.a + b * next.c,          a * next.b + b * next.d,
                c * next.a + d * next.c,          c * next.b + d * next.d,
                e * next.a + f * next.c + next.e, e * next.b + f * next.d + next.f};
    }

    // The lengths the unit square's sides get: an image XObject fills the unit square, so these
    // are the width and height at which it is drawn, in points.
    double xLength() const { return std::hypot(a, b); }
    double yLength() const { return std::hypot(c, d); }

    bool operator==(const PdfAffine&) const = default;
};
