#include "services/engine_module/engine_module.h"

#include <dlfcn.h>

#include <QFile>

#include "utils/companion_program.h"
#include "utils/conversion_exception.h"

namespace EngineModule {

namespace {

// The loaded module, or why there is none.
struct Loaded {
    void* handle = nullptr;
    QString failure;
};

QString loaderError() {
    const char* error = ::dlerror();
    return error != nullptr ? QString::fromLocal8Bit(error) : QStringLiteral("unknown error");
}

Loaded load() {
    const QString name = QString::fromLatin1(fileName);
    const QString path = CompanionProgram::findModule(name);
    if (path.isEmpty()) {
        return {.failure = QStringLiteral("%1 was not found").arg(name)};
    }
    void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return {.failure = loaderError()};
    }
    // The module shares this program's classes, so it must come from the same build.
    using VersionFunction = const char* (*)();
    const auto version =
        reinterpret_cast<VersionFunction>(::dlsym(handle, "ferrowick_convert_engines_version"));
    if (version == nullptr ||
        QLatin1StringView(version()) != QLatin1StringView(FERROWICK_VERSION)) {
        return {.failure = QStringLiteral("%1 is not from Ferrowick %2")
                               .arg(path, QLatin1StringView(FERROWICK_VERSION))};
    }
    return {.handle = handle};
}

}  // namespace

void* function(const char* name) {
    static const Loaded module = load();  // once, whichever thread asks first
    void* found = module.handle != nullptr ? ::dlsym(module.handle, name) : nullptr;
    if (found == nullptr) {
        throw ConversionException(
            QStringLiteral("This part of Ferrowick is missing from the installation."),
            QStringLiteral("Reinstall Ferrowick, then try again."),
            module.handle != nullptr
                ? QStringLiteral("%1 lacks %2")
                      .arg(QLatin1StringView(fileName), QLatin1StringView(name))
                : module.failure);
    }
    return found;
}

}  // namespace EngineModule
