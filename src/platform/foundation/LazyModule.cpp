#include "foundation/LazyModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QMutex>
#include <QStringList>
#include <map>
#include <memory>

namespace {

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

} // namespace

void* LazyModule::resolve(const char* name, const char* symbol)
{
    static QMutex mutex;
    // A null library: no folder had a loadable module (not tried again).
    static std::map<QString, std::unique_ptr<QLibrary>> modules;
    QMutexLocker lock(&mutex);
    const QString key = QString::fromLatin1(name);
    auto found = modules.find(key);
    if (found == modules.end()) {
        std::unique_ptr<QLibrary> loaded;
        QStringList failures;
        const QString file = QStringLiteral("libcrm_%1.so").arg(key);
        for (const QString& folder : moduleFolders()) {
            const QString path = QDir(folder).filePath(file);
            if (!QFile::exists(path)) continue;
            auto library = std::make_unique<QLibrary>(path);
            if (library->load()) {
                loaded = std::move(library);
                break;
            }
            failures.append(library->errorString());
        }
        if (!loaded)
            qWarning("module %s not loaded: %s", name,
                     failures.isEmpty() ? "not found" : qPrintable(failures.join(QStringLiteral("; "))));
        found = modules.emplace(key, std::move(loaded)).first;
    }
    if (!found->second) return nullptr;
    return reinterpret_cast<void*>(found->second->resolve(symbol));
}
