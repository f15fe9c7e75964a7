#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "services/capability/capability_service.h"
#include "services/conversion/conversion_worker.h"
#include "services/conversion/converter_service.h"
#include "services/desktop/desktop_launcher.h"
#include "services/desktop/desktop_notifications.h"
#include "services/desktop/file_dialogs.h"
#include "services/desktop/file_manager.h"
#include "services/desktop/file_service.h"
#include "services/desktop/launch_service.h"
#include "services/desktop/share_service.h"
#include "services/media_engine/ffmpeg_service.h"
#include "services/ocr/ocr_engine.h"
#include "services/pdf_tools/pdf_tools_engine.h"
#include "services/stores/history_service.h"
#include "services/stores/preferences_store.h"
#include "services/stores/preset_service.h"
#include "services/stores/settings_service.h"
#include "state/availability_notifier.h"
#include "state/conversion_queue.h"
#include "state/draft_notifier.h"
#include "state/history_notifier.h"
#include "state/media_probes.h"
#include "state/pdf_page_counts.h"
#include "state/pdf_tools_notifier.h"
#include "state/preset_notifier.h"
#include "state/registry_engines.h"
#include "state/settings_notifier.h"

// Owns every service and state holder of one process. Each is made on first use and kept
// until the registry goes. Lives on the UI thread.
class ServiceRegistry {
public:
    // What a program or a test puts in place of the defaults. Anything left empty gets the
    // desktop's own implementation.
    struct Overrides {
        std::shared_ptr<LaunchService> launchService;
        QStringList startupPaths;
        std::shared_ptr<FileDialogs> fileDialogs;
        std::shared_ptr<FileManager> fileManager;
        std::shared_ptr<DesktopLauncher> desktopLauncher;
        std::shared_ptr<DesktopNotifications> notifications;
        std::optional<QString> preferencesFolder;
        // The text recognition engine; by default Tesseract, found where the program runs.
        std::shared_ptr<OcrEngine> ocrEngine;
        // Registers the converters; by default the product's own converters.
        std::function<void(ConverterService&)> registerConverters;
        // Whether the converter service asks the engines what they can do as soon as it is
        // made. The window wants the answers before the user picks a format; a command that
        // already knows its files and format asks only what it needs, when it needs it.
        bool warmUpCapabilities = true;
    };

    // With every engine of the product.
    ServiceRegistry();
    explicit ServiceRegistry(Overrides overrides);
    // With the given engines (see RegistryEngines).
    ServiceRegistry(Overrides overrides, std::unique_ptr<RegistryEngines> engines);
    ~ServiceRegistry();

    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;

    const QStringList& startupPaths() const { return overrides_.startupPaths; }

    LaunchService& launchService();
    FileService& fileService();
    ShareService& shareService();
    DesktopNotifications& notifications();
    SettingsService& settingsService();
    PresetService& presetService();
    HistoryService& historyService();
    FfmpegService& ffmpegService();
    OcrEngine& ocrEngine();
    CapabilityService& capabilityService();
    // Made with its capability warm-up started on the thread pool (unless overridden).
    ConverterService& converterService();
    ConversionWorker& conversionWorker();
    PdfToolsEngine& pdfToolsService();

    SettingsNotifier& settings();
    PresetNotifier& presets();
    HistoryNotifier& history();
    DraftNotifier& draft();
    AvailabilityNotifier& availability();
    MediaProbes& probes();
    ConversionQueueNotifier& queue();
    PdfToolsNotifier& pdfTools();
    PdfPageCounts& pdfPageCounts();

private:
    PreferencesStore _store() const;

    Overrides overrides_;
    std::unique_ptr<RegistryEngines> engines_;
    std::unique_ptr<ConversionWorker> worker_;
    // PDF tools run on a worker of their own, so a tool never waits behind a conversion batch.
    std::unique_ptr<ConversionWorker> pdfToolsWorker_;
    std::unique_ptr<PdfToolsEngine> pdfToolsService_;
    std::unique_ptr<FfmpegService> ffmpegService_;
    // Before the converter service, which refers to it, so it goes after it.
    std::unique_ptr<CapabilityService> capabilityService_;
    std::unique_ptr<FileService> fileService_;
    std::unique_ptr<ShareService> shareService_;
    std::unique_ptr<SettingsService> settingsService_;
    std::unique_ptr<PresetService> presetService_;
    std::unique_ptr<HistoryService> historyService_;
    std::unique_ptr<ConverterService> converterService_;
    std::unique_ptr<SettingsNotifier> settings_;
    std::unique_ptr<PresetNotifier> presets_;
    std::unique_ptr<HistoryNotifier> history_;
    std::unique_ptr<DraftNotifier> draft_;
    std::unique_ptr<AvailabilityNotifier> availability_;
    std::unique_ptr<MediaProbes> probes_;
    std::unique_ptr<ConversionQueueNotifier> queue_;
    std::unique_ptr<PdfToolsNotifier> pdfTools_;
    std::unique_ptr<PdfPageCounts> pdfPageCounts_;
};
