#include "foundation/AppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <QFile>
#include <QSet>

#include <climits>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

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

// Links followed while resolving one path before it counts as a loop.
constexpr int kMaxLinks = 40;

bool lstatOf(const QString& path, struct stat& st)
{
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString linkTarget(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(encoded.constData(), target.data(), target.size());
    if (length <= 0)
        return {};
    target.truncate(length);
    return QFile::decodeName(target);
}

QString parentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// The absolute form of `path` with every symbolic link on the way resolved,
// component by component, also where the link dangles (a link to a name
// that does not exist yet still leads wherever it points) and where later
// components do not exist. Null for a loop of links.
QString resolved(const QString& path)
{
    QStringList pending = QDir::cleanPath(QFileInfo(path).absoluteFilePath())
                              .split(u'/', Qt::SkipEmptyParts);
    QString current = QStringLiteral("/");
    int links = 0;
    bool existing = true;   // once a component is missing, none after it exists
    while (!pending.isEmpty()) {
        const QString part = pending.takeFirst();
        if (part == u".")
            continue;
        if (part == u"..") {
            current = parentOf(current);
            continue;
        }
        const QString next = current == u"/" ? u'/' + part : current + u'/' + part;
        struct stat st {};
        if (existing && lstatOf(next, st) && S_ISLNK(st.st_mode)) {
            if (++links > kMaxLinks)
                return {};
            const QString target = linkTarget(next);
            if (target.isEmpty())
                return {};
            pending = target.split(u'/', Qt::SkipEmptyParts) + pending;
            if (target.startsWith(u'/'))
                current = QStringLiteral("/");
            continue;
        }
        if (existing && !QFileInfo::exists(next))
            existing = false;
        current = next;
    }
    return current;
}

// Owner-only modes for the data folder and what is in it, links left alone.
void narrow(const QString& path)
{
    struct stat st {};
    if (!lstatOf(path, st) || S_ISLNK(st.st_mode))
        return;
    const QByteArray encoded = QFile::encodeName(path);
    if (S_ISDIR(st.st_mode)) {
        if ((st.st_mode & 07777) != 0700)
            ::chmod(encoded.constData(), 0700);
        const QStringList entries =
            QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QString& entry : entries)
            narrow(path + u'/' + entry);
    } else if (S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) {
        ::chmod(encoded.constData(), st.st_mode & 0700);
    }
}

// The first use of a data folder in this process narrows what is already
// there; from then on the process creates files and folders for its user
// alone.
void prepare(const QString& root)
{
    static std::mutex mutex;
    static QSet<QString> prepared;
    std::lock_guard lock(mutex);
    if (prepared.contains(root))
        return;
    static std::once_flag maskOnce;
    std::call_once(maskOnce, [] { ::umask(077); });
    QDir().mkpath(root);
    narrow(root);
    prepared.insert(root);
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
    root = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    prepare(root);
    return ensured(root);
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
    if (root.isNull() || candidate.isNull()) return false;
    return candidate.startsWith(root + QLatin1Char('/')) && candidate.size() > root.size() + 1;
}

bool isWritableInside(const QString& path)
{
    if (!isInside(path)) return false;
    struct stat st {};
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return !(lstatOf(absolute, st) && S_ISLNK(st.st_mode));
}

} // namespace AppFolders
