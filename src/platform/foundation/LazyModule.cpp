/*
 * Finds functions in shared libraries that are loaded at run time: the program's own modules,
 * searched for in a list of folders, and system libraries, found by soname. Both kinds share one
 * table that keeps the outcome of the first attempt, failures included. Later calls for the same
 * library go straight to the symbol lookup.
 */
#include "foundation/LazyModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QMutex>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

namespace {

// Listed in search order. The application's folder is left out while there is no QCoreApplication,
// which Qt needs to work it out.
QStringList moduleFolders()
{
    QStringList folders;
    const QString configured = qEnvironmentVariable("CRM_MODULE_DIR");
    if (!configured.isEmpty()) folders.append(configured);
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath();
        folders.append(beside);
        folders.append(beside + QStringLiteral("/modules"));
    }
#ifdef CRM_BUILD_MODULE_DIR
    folders.append(QStringLiteral(CRM_BUILD_MODULE_DIR));
#endif
    return folders;
}

// The library under `key`, loaded by `load` on the first call (under the
// lock) and kept; null when it could not be loaded (not tried again).
QLibrary* library(const QString& key, const std::function<std::unique_ptr<QLibrary>()>& load)
{
    static QMutex mutex;
    static std::map<QString, std::unique_ptr<QLibrary>> libraries;
    // Held while loading too, so two threads asking for the same library load it once. `load` must
    // not call back into this function, as the mutex is not recursive.
    QMutexLocker lock(&mutex);
    auto found = libraries.find(key);
    if (found == libraries.end())
        found = libraries.emplace(key, load()).first;
    // Stays valid after the unlock, since nothing is erased from the table.
    return found->second.get();
}

} // namespace

void* LazyModule::resolve(const char* name, const char* symbol)
{
    const QString key = QString::fromLatin1(name);
    QLibrary* module = library(key, [&]() -> std::unique_ptr<QLibrary> {
        QStringList failures;
        const QString file = QStringLiteral("libcrm_%1.so").arg(key);
        for (const QString& folder : moduleFolders()) {
            const QString path = QDir(folder).filePath(file);
            if (!QFile::exists(path)) continue;
            auto candidate = std::make_unique<QLibrary>(path);
            // A file that exists but fails to load does not end the search; its reason is logged
            // if no later folder works either.
            if (candidate->load()) return candidate;
            failures.append(candidate->errorString());
        }
        qWarning("module %s not loaded: %s", name,
                 failures.isEmpty() ? "not found" : qPrintable(failures.join(QStringLiteral("; "))));
        return nullptr;
    });
    return module ? reinterpret_cast<void*>(module->resolve(symbol)) : nullptr;
}

void* LazyModule::resolveLibrary(const char* soname, const char* symbol)
{
    const QString file = QString::fromLatin1(soname);
    // The prefix keeps a system library apart from a module of the same name in the shared table.
    QLibrary* system = library(QStringLiteral("system:") + file, [&]() -> std::unique_ptr<QLibrary> {
        // Found on the system's library path, as the linker would have.
        auto candidate = std::make_unique<QLibrary>(file);
        if (candidate->load()) return candidate;
        qWarning("library %s not loaded: %s", soname, qPrintable(candidate->errorString()));
        return nullptr;
    });
    if (!system) return nullptr;
    void* address = reinterpret_cast<void*>(system->resolve(symbol));
    if (!address) qWarning("library %s has no %s", soname, symbol);
    return address;
}
