#pragma once

// Starting and stopping libvips, once per program.
namespace ImageLibrary {

// Starts libvips with its warnings kept off standard error and with the loaders it marks as
// unsafe for outside files (ImageMagick, Matlab, FITS …) switched off: every picture Ferrowick
// is handed comes from outside. False when libvips could not start.
bool start(const char* programPath);

void stop();

// Frees what libvips keeps for the calling thread, if libvips has been started: a program
// that never touches pictures (the command line's merge and split) does not start it.
void releaseThreadResources();

}  // namespace ImageLibrary
