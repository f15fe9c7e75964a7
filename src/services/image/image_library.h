#pragma once

// Starting and stopping libvips, once per program.
namespace ImageLibrary {

// Starts libvips with its warnings kept off standard error and with the loaders it marks as
// unsafe for outside files (ImageMagick, Matlab, FITS …) switched off: every picture Ferrowick
// is handed comes from outside. False when libvips could not start.
bool start(const char* programPath);

void stop();

}  // namespace ImageLibrary
