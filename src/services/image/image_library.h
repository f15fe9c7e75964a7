#pragma once

// Starting and stopping libvips, once per program.
namespace ImageLibrary {

// Starts libvips with its warnings kept off standard error and with the loaders it marks as
// unsafe for outside files (ImageMagick, Matlab, FITS …) switched off: every picture Ferrowick
// is handed comes from outside. False when libvips could not start.
bool start(const char* programPath);

// For a program that starts libvips only for the jobs that need it: should any code reach
// libvips without start(), libvips starts itself, and would then do so with its unsafe loaders
// allowed and its warnings on standard error. Called first thing, this makes such a start keep
// the same rules.
void ruleImplicitStart();

void stop();

// Frees what libvips keeps for the calling thread, if libvips has been started: a program
// that never touches pictures (the command line's merge and split) does not start it.
void releaseThreadResources();

}  // namespace ImageLibrary
