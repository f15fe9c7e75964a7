#pragma once

#include <qpdf/QPDFObjectHandle.hh>

// One picture (image XObject) the pages draw, with the largest size any page draws it at.
struct PdfImageUse {
    QPDFObjectHandle image;
    double widthPoints = 0;   // along the picture's own x axis
    double heightPoints = 0;  // along its y axis
    // A content stream that draws it could not be read, so its real size is unknown and the
    // picture must be left as it is.
    bool sizeUnknown = false;
};
