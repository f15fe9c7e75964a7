// ferrowick-page-renderer: renders the pages of one PDF for the page-image export of the
// document converter, which starts it and talks to it through PageRenderProcess. Not meant to
// be run by hand.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>

#include "page_renderer/page_render_server.h"

int main(int argc, char** argv) {
    // Should the converter end without closing our input (killed, or out at once on a second
    // Ctrl+C), this process ends with it instead of rendering on alone.
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) {
        return 1;
    }
    if (argc != 2) {
        std::fputs("usage: ferrowick-page-renderer PDF\n", stderr);
        return 2;
    }
    QCoreApplication app(argc, argv);  // QtPdf needs the application object
    return PageRenderServer(stdin, stdout).serve(QString::fromLocal8Bit(argv[1]));
}
