/*
 * Opens companion shared libraries on demand and resolves functions in them by name. A request
 * looks its module up in a table shared by all threads, loads and version-checks it if it is new,
 * then looks up the symbol and throws when there is none. Failures are stored like successes, so a
 * module that could not be loaded is not tried again while the program runs.
 */
#include "services/engine_module/engine_module.h"

#include <dlfcn.h>

#include <QFile>
#include <QHash>
#include <mutex>

#include "utils/companion_program.h"
#include "utils/conversion_exception.h"

namespace EngineModule {

namespace {

// The loaded module, or why there is none.
struct Loaded {
    void* handle = nullptr;
    QString failure;
};

// dlerror() clears the message it returns, so this has to run before any other dl call.
QString loaderError() {
    const char* error = ::dlerror();
    return error != nullptr ? QString::fromLocal8Bit(error) : QStringLiteral("unknown error");
}

Loaded load(const QString& name) {
    const QString path = CompanionProgram::findModule(name);
    if (path.isEmpty()) {
        return {.failure = QStringLiteral("%1 was not found").arg(name)};
    }
    // RTLD_NOW makes unresolved symbols fail here instead of at some later call; RTLD_LOCAL keeps
    // the module's symbols from resolving references in libraries loaded afterwards.
    void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return {.failure = loaderError()};
    }
    // The module shares this program's classes, so it must come from the same build.
    using VersionFunction = const char* (*)();
    const auto version =
        reinterpret_cast<VersionFunction>(::dlsym(handle, "ferrowick_engine_module_version"));
    if (version == nullptr ||
        QLatin1StringView(version()) != QLatin1StringView(FERROWICK_VERSION)) {
        ::dlclose(handle);
        return {.failure = QStringLiteral("%1 is not from Ferrowick %2")
                               .arg(path, QLatin1StringView(FERROWICK_VERSION))};
    }
    return {.handle = handle};
}

}  // namespace

void* function(const char* module, const char* name) {
    static std::mutex guard;
    static QHash<QString, Loaded> modules;  // by file name, each loaded once
    const QString file = QString::fromLatin1(module);
    // Held as a copy, because another thread's insert may rehash the table once the lock is
    // released.
    Loaded loaded;
    {
        const std::lock_guard lock(guard);
        auto known = modules.constFind(file);
        if (known == modules.cend()) {
            known = modules.insert(file, load(file));
        }
        loaded = *known;
    }
    void* found = loaded.handle != nullptr ? ::dlsym(loaded.handle, name) : nullptr;
    if (found == nullptr) {
        throw ConversionException(
            QStringLiteral("This part of Ferrowick is missing from the installation."),
            QStringLiteral("Reinstall Ferrowick, then try again."),
            loaded.handle != nullptr
                ? QStringLiteral("%1 lacks %2").arg(file, QLatin1StringView(name))
                : loaded.failure);
    }
    return found;
}

}  // namespace EngineModule
