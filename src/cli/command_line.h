#pragma once

#include <functional>
#include <memory>

#include "state/service_registry.h"

// What tells the two builds of the command line apart. ferrowick-convert itself is linked
// without the picture and media engines, so that the jobs that need none of them (documents
// to text and documents, PDF merge and split) start in a fraction of the time; it hands every
// other job to ferrowick-convert-full, which is the same program with every engine.
struct CommandLineBuild {
    // The registry the commands run on.
    std::function<std::unique_ptr<ServiceRegistry>(ServiceRegistry::Overrides)> makeRegistry;
    // Runs the full program with the same arguments in place of this one; returns only when
    // that could not be done, with the exit code. Empty in the full program.
    std::function<int(char** argv)> handOff;
    // Start and stop libvips around jobs that touch pictures. Empty without the picture engine.
    std::function<bool(const char* programPath)> startPictureLibrary;
    std::function<void()> stopPictureLibrary;
};

// Ferrowick on the command line: parses the arguments, runs the conversion or PDF tool they
// ask for through the same draft, queue, PDF tools, settings and history as the window, and
// returns the exit code.
int runCommandLine(int argc, char** argv, const CommandLineBuild& build);
