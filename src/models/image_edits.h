#pragma once

#include <QRect>
#include <QSize>
#include <QStringList>

#include "models/image_crop.h"

// The arithmetic of rotation, mirroring and crop, shared by every image engine, the PDF
// path and the editor so they all agree on what one set of options produces.
//
// Order of operations everywhere: upright from the stored orientation, rotate clockwise,
// mirror (left-right, then top-bottom), crop, resize.
namespace ImageEdits {

// Any angle to the nearest of 0, 90, 180 and 270 (45 → 90, 44 → 0, -90 → 270).
int normaliseRotation(int degrees);

// "rotated 90°", "flipped horizontal + vertical", "cropped to 50%": each only when it applies.
QStringList describeEdits(const ImageCrop& crop, bool flipHorizontal, bool flipVertical,
                          int rotationDegrees);

// Whether the rotation turns the picture on its side.
bool swapsAxes(int rotationDegrees);

// The size of a picture after rotation and crop (rounded; see cropPixels for the pixels).
QSize effectiveSize(const ImageCrop& crop, int rotationDegrees, int sourceWidth, int sourceHeight);

// The crop as a pixel rectangle of an image of exactly this size (truncated, always inside).
QRect cropPixels(const ImageCrop& crop, int imageWidth, int imageHeight);

// The largest centred crop of `wantedAspect` (width ÷ height) on a picture of `pictureAspect`.
ImageCrop centredWithAspect(double pictureAspect, double wantedAspect);

}  // namespace ImageEdits
