#include "ui/screens/ferrowick_app.h"

#include <QTimer>

#include "state/service_registry.h"
#include "ui/screens/conversion_screen.h"
#include "ui/screens/history/history_screen.h"
#include "ui/screens/home_screen.h"
#include "ui/screens/image_editor/image_editor_screen.h"
#include "ui/screens/pdf_tools/pdf_tools_screen.h"
#include "ui/screens/preview/preview_screen.h"
#include "ui/screens/settings/settings_screen.h"
#include "ui/screens/startup_screen.h"

FerrowickApp::FerrowickApp(ServiceRegistry& registry, QObject* parent)
    : QObject(parent), registry_(registry), window_(std::make_unique<MainWindow>()) {
    theme_.setWindow(window_.get());
    window_->navigation().setRoot(new StartupScreen);
    spoolPoll_.setInterval(spoolPollMs);
    connect(&spoolPoll_, &QTimer::timeout, this, &FerrowickApp::drainForwarded);
    spoolPoll_.start();
}

FerrowickApp::~FerrowickApp() {
    spoolPoll_.stop();
}

void FerrowickApp::show() {
    window_->show();
    // Once the event loop runs: the converter service (which starts listing the media
    // engine's encoders on the thread pool) and the settings, then the home screen.
    QTimer::singleShot(0, this, [this] {
        registry_.converterService();
        registry_.settings().current();
        theme_.watchSettings(&registry_.settings());
        _showHome();
    });
}

void FerrowickApp::_showHome() {
    HomeScreen::Routes routes;
    routes.conversion = [this]() -> QWidget* {
        return new ConversionScreen(
            {registry_.queue(), registry_.fileService(), registry_.shareService(),
             registry_.notifications(), &thumbnails_},
            *window_, [this](const QStringList& outputs) {
                window_->navigation().push(new PreviewScreen(outputs, 0, registry_.fileService(),
                                                             registry_.shareService(), *window_));
            });
    };
    routes.imageEditor = [this]() -> QWidget* {
        const ConversionDraft& draft = registry_.draft().state();
        const FileInfo* primary = draft.primaryFile();
        const ImageOptions* options = draft.options.as<ImageOptions>();
        if (primary == nullptr || options == nullptr) {
            return nullptr;
        }
        return new ImageEditorScreen(
            {primary->path, *options, int(draft.files.size())}, registry_.probes(), *window_,
            [this](const ImageOptions& edited) { registry_.draft().setOptions(edited); });
    };
    routes.pdfTools = [this]() -> QWidget* {
        return new PdfToolsScreen(
            {registry_.pdfTools(), registry_.pdfPageCounts(), registry_.fileService(),
             registry_.shareService()},
            *window_, [this](const QStringList& outputs) {
                window_->navigation().push(new PreviewScreen(outputs, 0, registry_.fileService(),
                                                             registry_.shareService(), *window_));
            });
    };
    routes.history = [this]() -> QWidget* { return new HistoryScreen(registry_, *window_); };
    routes.settings = [this]() -> QWidget* { return new SettingsScreen(registry_, *window_); };
    home_ = new HomeScreen(registry_, *window_, thumbnails_, routes);
    connect(home_, &HomeScreen::firstFramePainted, this, [this] {
        Q_EMIT homeShown();
        // The command line's files arrive after the first frame, so the window is never
        // held up by them.
        QTimer::singleShot(0, this, [this] { consume(registry_.startupPaths()); });
    });
    window_->navigation().setRoot(home_);
}

QString FerrowickApp::addedMessage(int added, int ignored) {
    QString message = added == 1 ? tr("1 file added") : tr("%1 files added").arg(added);
    if (ignored > 0) {
        message += tr(" · %1 ignored").arg(ignored);
    }
    return message;
}

void FerrowickApp::consume(const QStringList& paths) {
    if (paths.isEmpty()) {
        return;
    }
    DraftNotifier& draft = registry_.draft();
    const int before = int(draft.state().files.size());
    draft.addPaths(paths);
    const int added = int(draft.state().files.size()) - before;
    const int ignored = int(paths.size()) - added;
    // Nothing added: the draft's own notice on the home screen says what was rejected.
    if (added >= 1) {
        window_->snackBars().showMessage(addedMessage(added, ignored));
    }
}

void FerrowickApp::drainForwarded() {
    try {
        const QStringList paths = registry_.launchService().drainForwardedPaths();
        if (!paths.isEmpty()) {
            consume(paths);
        }
    } catch (...) {
        // The next tick simply tries again.
    }
}
