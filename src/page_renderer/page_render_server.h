#pragma once

#include <QString>
#include <cstdio>

// The child side of PageRenderProcess: opens one PDF with QtPdf and answers requests read
// line by line from `in`, one answer each on `out`:
//
//   (on start)       "pages N"  or  "error KIND" and three lines: message, hint, cause
//   "size I"         "size WIDTH HEIGHT"  (points; -1 -1 when the page has none)
//   "render I W H"   "image W H" and W × H × 3 bytes of RGB, rows without padding, on white;
//                    or "none" when the page cannot be rendered
//
// It ends when `in` ends. Rendering runs here, in a process of its own, because PDFium may
// work on a damaged page without end and cannot be interrupted: the parent kills this
// process instead.
class PageRenderServer {
public:
    PageRenderServer(std::FILE* in, std::FILE* out) : in_(in), out_(out) {}

    // Returns the process's exit code.
    int serve(const QString& pdfPath);

private:
    std::FILE* in_;
    std::FILE* out_;
};
