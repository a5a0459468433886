#include "foundation/AppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <mutex>

namespace {

std::mutex& overrideMutex()
{
    static std::mutex mutex;
    return mutex;
}

QString& overrideRoot()
{
    static QString root;
    return root;
}

QString ensured(const QString& path)
{
    QDir().mkpath(path);
    return path;
}

QString sub(const QString& relative)
{
    return ensured(AppFolders::dataRoot() + QLatin1Char('/') + relative);
}

// The absolute, cleaned form of `path` with symbolic links resolved as far as
// the path exists: the deepest existing ancestor is made canonical and the
// rest appended, so a link inside the data folder cannot lead out of it.
QString resolved(const QString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString existing = absolute;
    QStringList rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash < 0) break;
        rest.prepend(existing.mid(slash + 1));
        existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
    }
    QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty()) return absolute;
    for (const QString& part : rest) {
        if (!canonical.endsWith(QLatin1Char('/'))) canonical += QLatin1Char('/');
        canonical += part;
    }
    return canonical;
}

} // namespace

namespace AppFolders {

QString dataRoot()
{
    // An explicit setDataRoot() wins over the environment, so that a test
    // process started with CRM_DATA_DIR can still give every test its own folder.
    QString root;
    {
        std::lock_guard lock(overrideMutex());
        root = overrideRoot();
    }
    if (root.isEmpty()) root = qEnvironmentVariable("CRM_DATA_DIR");
    if (root.isEmpty() && !QCoreApplication::applicationName().isEmpty()) {
        root = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    if (root.isEmpty()) root = QDir::homePath() + QStringLiteral("/.local/share/crm-client");
    return ensured(QDir::cleanPath(QFileInfo(root).absoluteFilePath()));
}

QString documents()
{
    return sub(QStringLiteral("Documents"));
}

QString library()
{
    return sub(QStringLiteral("Library"));
}

QString caches()
{
    return sub(QStringLiteral("Library/Caches"));
}

QString tmp()
{
    return sub(QStringLiteral("tmp"));
}

void setDataRoot(const QString& path)
{
    std::lock_guard lock(overrideMutex());
    overrideRoot() = path;
}

bool isInside(const QString& path)
{
    if (path.isEmpty()) return false;
    const QString root = resolved(dataRoot());
    const QString candidate = resolved(path);
    return candidate.startsWith(root + QLatin1Char('/')) && candidate.size() > root.size() + 1;
}

} // namespace AppFolders
