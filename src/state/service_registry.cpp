/*
 * Builds the program's services and notifiers on first use and hands out references to the single
 * instance of each. An accessor calls the accessors of what it depends on, so asking for the queue
 * also creates the settings, history and converters it needs. Overrides replace chosen parts, and
 * the engine set supplies those that need heavier libraries. Teardown is ordered by hand in the
 * destructor, because running jobs still use the services beneath them.
 */
#include "state/service_registry.h"

#include "services/desktop/freedesktop_notifications.h"

namespace {

// Fills the slot on the first call and returns the same object afterwards. The slot stays empty
// while make runs, so make may call other accessors but must not lead back to its own. No lock is
// taken, so first calls must not race.
template <typename T, typename Make>
T& lazily(std::unique_ptr<T>& slot, Make make) {
    if (!slot) {
        slot = make();
    }
    return *slot;
}

}  // namespace

ServiceRegistry::ServiceRegistry(Overrides overrides, std::unique_ptr<RegistryEngines> engines)
    : overrides_(std::move(overrides)), engines_(std::move(engines)) {}

ServiceRegistry::~ServiceRegistry() {
    // The queue first: it stops its run and waits for the worker before anything it uses goes.
    queue_.reset();
    // Users go before what they use: the PDF notifier's destructor cancels its run and waits on
    // pdfToolsWorker_, and the page counts wait for readers that call pdfToolsService_. Both of
    // those must still exist at that point.
    pdfTools_.reset();
    pdfPageCounts_.reset();
    availability_.reset();
    draft_.reset();
    probes_.reset();
    worker_.reset();
    pdfToolsWorker_.reset();
    // Nothing converts any more, so the converter service's warm-up need not finish listing
    // the engine's codecs: ending it keeps a closing program from waiting for ffmpeg.
    if (ffmpegService_) {
        // Reached through the slot, since ffmpegService() would create the service merely to end
        // it.
        ffmpegService_->abandonListings();
    }
}

// Settings, presets and history all get their store here, so an override folder redirects the
// three together.
PreferencesStore ServiceRegistry::_store() const {
    return overrides_.preferencesFolder ? PreferencesStore(*overrides_.preferencesFolder)
                                        : PreferencesStore();
}

LaunchService& ServiceRegistry::launchService() {
    // The override slot doubles as the cache: an injected service is used as given, and a missing
    // one is created once and kept there. notifications() and ocrEngine() work the same way.
    if (!overrides_.launchService) {
        overrides_.launchService = std::make_shared<LaunchService>();
    }
    return *overrides_.launchService;
}

FileService& ServiceRegistry::fileService() {
    return lazily(fileService_, [&] {
        // The engine set is asked for a file manager only when no override is given.
        return std::make_unique<FileService>(
            overrides_.fileDialogs,
            overrides_.fileManager ? overrides_.fileManager : engines_->makeFileManager());
    });
}

ShareService& ServiceRegistry::shareService() {
    return lazily(shareService_,
                  [&] { return std::make_unique<ShareService>(overrides_.desktopLauncher); });
}

DesktopNotifications& ServiceRegistry::notifications() {
    if (!overrides_.notifications) {
        overrides_.notifications = std::make_shared<FreedesktopNotifications>();
    }
    return *overrides_.notifications;
}

SettingsService& ServiceRegistry::settingsService() {
    return lazily(settingsService_, [&] { return std::make_unique<SettingsService>(_store()); });
}

PresetService& ServiceRegistry::presetService() {
    return lazily(presetService_, [&] { return std::make_unique<PresetService>(_store()); });
}

HistoryService& ServiceRegistry::historyService() {
    return lazily(historyService_, [&] { return std::make_unique<HistoryService>(_store()); });
}

FfmpegService& ServiceRegistry::ffmpegService() {
    return lazily(ffmpegService_, [] { return std::make_unique<FfmpegService>(); });
}

OcrEngine& ServiceRegistry::ocrEngine() {
    if (!overrides_.ocrEngine) {
        overrides_.ocrEngine = engines_->makeOcrEngine();
    }
    return *overrides_.ocrEngine;
}

MediaProbes& ServiceRegistry::probes() {
    return lazily(probes_, [&] {
        auto probes = std::make_unique<MediaProbes>(ffmpegService());
        // An empty probe tests as false, and MediaProbes then stays as it was constructed.
        if (MediaProbes::SizeProbe pictures = engines_->pictureSizeProbe(ffmpegService())) {
            probes->setImageProbe(std::move(pictures));
        }
        return probes;
    });
}

ConversionWorker& ServiceRegistry::conversionWorker() {
    return lazily(worker_, [] { return std::make_unique<ConversionWorker>(); });
}

CapabilityService& ServiceRegistry::capabilityService() {
    return lazily(capabilityService_, [&] {
        // The recognition engine is passed as a plain pointer and stays owned by overrides_. It is
        // the same object that an engine set gets from ocrEngine() when it registers converters.
        return std::make_unique<CapabilityService>(ffmpegService(), &ocrEngine(),
                                                   engines_->makeHeifSupport());
    });
}

ConverterService& ServiceRegistry::converterService() {
    return lazily(converterService_, [&] {
        auto service = std::make_unique<ConverterService>(&capabilityService());
        if (overrides_.registerConverters) {
            overrides_.registerConverters(*service);
        } else {
            // The registry is passed on while converterService_ is still empty. An engine set may
            // ask it for ffmpegService() or ocrEngine(), but a call to converterService() from
            // there would start a second build.
            engines_->registerConverters(*service, *this);
        }
        // Comes after registration, so the converters are in place before the warm-up begins.
        if (overrides_.warmUpCapabilities) {
            service->warmUp();
        }
        return service;
    });
}

SettingsNotifier& ServiceRegistry::settings() {
    return lazily(settings_, [&] { return std::make_unique<SettingsNotifier>(settingsService()); });
}

PresetNotifier& ServiceRegistry::presets() {
    return lazily(presets_, [&] { return std::make_unique<PresetNotifier>(presetService()); });
}

HistoryNotifier& ServiceRegistry::history() {
    return lazily(history_, [&] { return std::make_unique<HistoryNotifier>(historyService()); });
}

DraftNotifier& ServiceRegistry::draft() {
    return lazily(draft_,
                  [&] { return std::make_unique<DraftNotifier>(fileService(), settings()); });
}

AvailabilityNotifier& ServiceRegistry::availability() {
    return lazily(availability_, [&] {
        return std::make_unique<AvailabilityNotifier>(draft(), capabilityService());
    });
}

ConversionQueueNotifier& ServiceRegistry::queue() {
    return lazily(queue_, [&] {
        return std::make_unique<ConversionQueueNotifier>(
            ConversionQueueNotifier::Dependencies{fileService(), converterService(), settings(),
                                                  history(), shareService(), conversionWorker()});
    });
}

PdfToolsEngine& ServiceRegistry::pdfToolsService() {
    return lazily(pdfToolsService_, [&] { return engines_->makePdfToolsService(); });
}

PdfToolsNotifier& ServiceRegistry::pdfTools() {
    return lazily(pdfTools_, [&] {
        // The PDF tools do not share conversionWorker(), so the wait for idle in the notifier's
        // destructor concerns PDF jobs only. The worker is made first because the notifier is
        // given a reference to it.
        if (!pdfToolsWorker_) {
            pdfToolsWorker_ = std::make_unique<ConversionWorker>();
        }
        return std::make_unique<PdfToolsNotifier>(PdfToolsNotifier::Dependencies{
            fileService(), pdfToolsService(), settings(), history(), *pdfToolsWorker_});
    });
}

PdfPageCounts& ServiceRegistry::pdfPageCounts() {
    // Shares its engine with pdfTools(), so a page count may be read on the pool's thread while a
    // job runs on the PDF worker.
    return lazily(pdfPageCounts_,
                  [&] { return std::make_unique<PdfPageCounts>(pdfToolsService()); });
}
