/*
 * Holds one cached settings record and changes it by a single route: a setter copies the current
 * record with its own fields replaced, and _apply caches, signals and saves the result. There is
 * no check for equality, so setting the value already held still signals and writes.
 */
#include "state/settings_notifier.h"

#include <algorithm>

SettingsNotifier::SettingsNotifier(SettingsService& service, QObject* parent)
    : QObject(parent), service_(service) {}

const AppSettings& SettingsNotifier::current() const {
    // The first caller fills the cache, whether it reads or sets. A setter on a fresh notifier
    // therefore starts from the stored record and does not overwrite the other settings with
    // defaults.
    if (!value_) {
        value_ = service_.load();
    }
    return *value_;
}

bool SettingsNotifier::_apply(const AppSettings& next) {
    // The value must be in place before the signal, as directly connected slots that call
    // current() run inside the emit.
    value_ = next;
    Q_EMIT changed();
    return service_.save(next);
}

bool SettingsNotifier::setThemeMode(ThemeMode mode) {
    return _apply(current().copyWith({.themeMode = mode}));
}

bool SettingsNotifier::setImageQuality(int quality) {
    // 0 becomes 1 and 250 becomes 100; neither is refused.
    return _apply(current().copyWith({.defaultImageQuality = std::clamp(quality, 1, 100)}));
}

bool SettingsNotifier::setAudioPreset(AudioQualityPreset preset) {
    return _apply(current().copyWith({.defaultAudioPreset = preset}));
}

bool SettingsNotifier::setVideoPreset(AudioQualityPreset preset) {
    return _apply(current().copyWith({.defaultVideoPreset = preset}));
}

bool SettingsNotifier::setPdfDpi(int dpi) {
    return _apply(current().copyWith({.defaultPdfDpi = std::clamp(dpi, 36, 600)}));
}

bool SettingsNotifier::setKeepMetadata(bool value) {
    return _apply(current().copyWith({.keepMetadata = value}));
}

bool SettingsNotifier::setOutputLocation(OutputLocation location,
                                         const std::optional<QString>& customDirectory) {
    return _apply(
        current().copyWith({.outputLocation = location, .customOutputDirectory = customDirectory}));
}

bool SettingsNotifier::setAutoOpen(bool value) {
    return _apply(current().copyWith({.autoOpenAfterConvert = value}));
}

bool SettingsNotifier::setConfirmLargeBatches(bool value) {
    return _apply(current().copyWith({.confirmLargeBatches = value}));
}

bool SettingsNotifier::setHaptics(bool value) {
    return _apply(current().copyWith({.hapticsEnabled = value}));
}

bool SettingsNotifier::setOcrLanguages(const QString& languages) {
    return _apply(current().copyWith({.ocrLanguages = languages}));
}

bool SettingsNotifier::resetToDefaults() {
    return _apply(AppSettings{});
}
