// ferrowick-convert: Ferrowick on the command line. Documents to text and documents, and PDF
// merge and split, run here; this program is linked without the picture and media engines so
// that such a job is over before those hundred shared libraries would even have loaded. Every
// other job goes to ferrowick-convert-full with the same arguments.
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <cstdio>

#include "cli/command_line.h"
#include "utils/companion_program.h"

namespace {

const QString fullProgramName = QStringLiteral("ferrowick-convert-full");

int handOffToFullProgram(char** argv) {
    const QString program = CompanionProgram::find(fullProgramName);
    if (!program.isEmpty()) {
        const QByteArray path = QFile::encodeName(program);
        ::execv(path.constData(), argv);
    }
    std::fputs(
        "ferrowick-convert: the converter for pictures, sound and video "
        "(ferrowick-convert-full) is missing; reinstall Ferrowick\n",
        stderr);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    return runCommandLine(argc, argv,
                          {.makeRegistry =
                               [](ServiceRegistry::Overrides overrides) {
                                   return std::make_unique<ServiceRegistry>(std::move(overrides),
                                                                            documentEngines());
                               },
                           .handOff = handOffToFullProgram});
}
