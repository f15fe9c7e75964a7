// ferrowick-convert-full: the command line with every engine. ferrowick-convert hands it the
// jobs that need pictures, sound, video or text recognition; people never start it by name.
#include "cli/command_line.h"
#include "services/image/image_library.h"

int main(int argc, char** argv) {
    ImageLibrary::ruleImplicitStart();
    return runCommandLine(argc, argv,
                          {.makeRegistry =
                               [](ServiceRegistry::Overrides overrides) {
                                   return std::make_unique<ServiceRegistry>(std::move(overrides));
                               },
                           .startPictureLibrary = &ImageLibrary::start,
                           .stopPictureLibrary = &ImageLibrary::stop});
}
