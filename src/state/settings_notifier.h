#pragma once

#include <QObject>
#include <optional>

#include "models/app_settings.h"
#include "services/stores/settings_service.h"

// The user's settings as every screen reads them. Loaded from the store on first use; every
// change replaces the value at once, notifies, then writes the whole record back.
class SettingsNotifier : public QObject {
    Q_OBJECT

public:
    explicit SettingsNotifier(SettingsService& service, QObject* parent = nullptr);

    // The loaded settings (the defaults when nothing usable is stored).
    const AppSettings& current() const;

    // Each setter answers whether the store was written; the new value applies either way.
    bool setThemeMode(ThemeMode mode);
    bool setImageQuality(int quality);  // clamped to 1..100
    bool setAudioPreset(AudioQualityPreset preset);
    bool setVideoPreset(AudioQualityPreset preset);
    bool setPdfDpi(int dpi);  // clamped to 36..600
    bool setKeepMetadata(bool value);
    bool setOutputLocation(OutputLocation location,
                           const std::optional<QString>& customDirectory = std::nullopt);
    bool setAutoOpen(bool value);
    bool setConfirmLargeBatches(bool value);
    bool setHaptics(bool value);
    // Tesseract's language names joined by "+"; empty for the automatic choice.
    bool setOcrLanguages(const QString& languages);
    bool resetToDefaults();

Q_SIGNALS:
    void changed();

private:
    bool _apply(const AppSettings& next);

    SettingsService& service_;
    mutable std::optional<AppSettings> value_;
};
