#pragma once

#include <QChar>
#include <QFont>
#include <QIcon>
#include <QString>

#include "ui/theme/app_theme.h"

// Icons drawn from the Material Icons font that install-deps installs, by code point: no image
// files to keep, sharp at any size and scale, and coloured by the theme when painted.
namespace MaterialIcons {

// The code points, named after the font's own ligature names.
inline constexpr char16_t add = 0xe145;
inline constexpr char16_t fileDownload = 0xe2c4;
inline constexpr char16_t image = 0xe3f4;
inline constexpr char16_t description = 0xe873;
inline constexpr char16_t musicNote = 0xe405;
inline constexpr char16_t movie = 0xe02c;
inline constexpr char16_t close = 0xe5cd;
inline constexpr char16_t info = 0xe88e;
inline constexpr char16_t block = 0xe14b;
inline constexpr char16_t tune = 0xe429;
inline constexpr char16_t expandLess = 0xe5ce;
inline constexpr char16_t playArrow = 0xe037;
inline constexpr char16_t history = 0xe889;
inline constexpr char16_t settings = 0xe8b8;
inline constexpr char16_t callMerge = 0xe0b3;
inline constexpr char16_t callSplit = 0xe0b6;
inline constexpr char16_t compress = 0xe94d;
inline constexpr char16_t dragIndicator = 0xe945;
inline constexpr char16_t hourglassEmpty = 0xe88b;
inline constexpr char16_t chevronRight = 0xe5cc;
inline constexpr char16_t autoAwesome = 0xe65f;
inline constexpr char16_t person = 0xe7fd;
inline constexpr char16_t bookmarkAdd = 0xe598;
inline constexpr char16_t moreHoriz = 0xe5d3;
inline constexpr char16_t swapHoriz = 0xe8d4;
inline constexpr char16_t warning = 0xe002;
inline constexpr char16_t error = 0xe000;
inline constexpr char16_t checkCircle = 0xe86c;
inline constexpr char16_t arrowBack = 0xe5c4;
inline constexpr char16_t cropRotate = 0xe437;
inline constexpr char16_t stop = 0xe047;
inline constexpr char16_t insertDriveFile = 0xe24d;
inline constexpr char16_t cancel = 0xe5c9;
inline constexpr char16_t contentCut = 0xe14e;
inline constexpr char16_t schedule = 0xe8b5;
inline constexpr char16_t refresh = 0xe5d5;
inline constexpr char16_t visibility = 0xe8f4;
inline constexpr char16_t share = 0xe80d;
inline constexpr char16_t folderOpen = 0xe2c8;
inline constexpr char16_t save = 0xe161;
inline constexpr char16_t check = 0xe5ca;
inline constexpr char16_t rotateLeft = 0xe419;
inline constexpr char16_t rotateRight = 0xe41a;
inline constexpr char16_t flip = 0xe3e8;
inline constexpr char16_t swapVert = 0xe8d5;
inline constexpr char16_t openInNew = 0xe89e;
inline constexpr char16_t chevronLeft = 0xe5cb;
inline constexpr char16_t brokenImage = 0xe3ad;
inline constexpr char16_t pictureAsPdf = 0xe415;
inline constexpr char16_t article = 0xef42;
inline constexpr char16_t playCircle = 0xe039;
inline constexpr char16_t errorOutline = 0xe001;
inline constexpr char16_t brightnessAuto = 0xe1ab;
inline constexpr char16_t lightMode = 0xe518;
inline constexpr char16_t darkMode = 0xe51c;
inline constexpr char16_t bookmark = 0xe866;
inline constexpr char16_t cloudOff = 0xe2c1;
inline constexpr char16_t folder = 0xe2c7;
inline constexpr char16_t cleaningServices = 0xf0ff;
inline constexpr char16_t shield = 0xe9e0;
inline constexpr char16_t supportAgent = 0xf0e2;
inline constexpr char16_t restartAlt = 0xf053;
inline constexpr char16_t deleteIcon = 0xe872;  // "delete"
inline constexpr char16_t deleteSweep = 0xe16c;
inline constexpr char16_t moreVert = 0xe5d4;
inline constexpr char16_t filterAltOff = 0xeb32;

// The icon of a kind of file: a picture, a page, a music note, a film.
char16_t forKind(MediaKind kind);

// The icon font at a pixel size.
QFont font(int pixelSize);

// An icon whose colour is looked up in the theme each time it is painted, so it follows a
// change of theme without being made again. Disabled icons are faded.
QIcon icon(char16_t glyph, ColorRole role);

// The glyph as a one-character text for labels that use font().
inline QString text(char16_t glyph) {
    return QString(QChar(glyph));
}

}  // namespace MaterialIcons
