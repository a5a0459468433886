/*
 * Builds paths below the application's folders and reads, writes, lists and deletes files there,
 * checking every argument first. Relative names pass through isSafeName and join, and the
 * Documents and Caches paths then through inside, which looks at where links lead. Full paths go
 * through isOwnPath together with the kind of access wanted. A refusal is a null QString that each
 * later step hands on unchanged, so it is logged once and ends as the operation's failure value.
 * No state is held between calls.
 */
#include "toolkit/data/SandboxFile.h"

#include "foundation/AppFolders.h"
#include "foundation/DebugLog.h"
#include "toolkit/data/PropertyList.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The resources compiled into the client.
constexpr char16_t kResourceRoot[] = u":/";

// Removing a link removes the link itself, so only writing refuses a link
// at the last component.
enum class Access { Read, Write, Remove };

bool hasParentStep(QStringView path)
{
    // Whole components are compared, so "a/../b" is caught while a name such as "a..b" passes.
    for (const QStringView part : path.split(u'/')) {
        if (part == u"..")
            return true;
    }
    return false;
}

// A relative path that stays below the folder it is joined to.
bool isSafeName(const QString& name)
{
    // An empty name is accepted and stands for the folder itself. A NUL character is refused
    // because system calls end a path there, so the path opened could differ from the one checked.
    const bool safe = !name.startsWith(u'/') && !name.contains(QChar(0)) && !hasParentStep(name);
    if (!safe)
        ZQLog(QStringLiteral("refused name: %1").arg(name));
    return safe;
}

// `base`/`name` with one "/" between; null when either is refused.
QString join(const QString& base, const QString& name)
{
    // A null base is an earlier refusal passed on; testing it first avoids a second log entry.
    if (base.isNull() || !isSafeName(name))
        return {};
    if (name.isEmpty())
        return base;
    return QDir::cleanPath(base + u'/' + name);
}

bool isResource(const QString& path)
{
    return path.startsWith(QStringView(kResourceRoot));
}

bool isDataRoot(const QString& path)
{
    // canonicalFilePath resolves links and is empty for a path that does not exist. Without the
    // emptiness test two missing paths would count as equal.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() &&
           canonical == QFileInfo(AppFolders::dataRoot()).canonicalFilePath();
}

// A full path the operation may use: inside the data folder (the folder
// itself only for reading), or among the resources for reading.
bool isOwnPath(const QString& path, Access access)
{
    // Stays false unless a branch grants access. A relative path matches no branch, since its
    // meaning would depend on the working directory, and a resource path is settled by the first
    // branch, so it cannot be written or removed.
    bool own = false;
    if (!path.isEmpty() && !path.contains(QChar(0)) && !hasParentStep(path)) {
        if (isResource(path))
            own = access == Access::Read;
        else if (QDir::isAbsolutePath(path) && access == Access::Write)
            own = AppFolders::isWritableInside(path);
        else if (QDir::isAbsolutePath(path))
            own = AppFolders::isInside(path) || (access == Access::Read && isDataRoot(path));
    }
    if (!own)
        ZQLog(QStringLiteral("refused path: %1").arg(path));
    return own;
}

// A path below one of the application's folders that still lies inside the
// data folder once every link on it is resolved; null otherwise.
QString inside(const QString& path)
{
    // Null goes straight through, because the step that produced it has already logged the
    // refusal.
    if (path.isNull() || AppFolders::isInside(path))
        return path;
    ZQLog(QStringLiteral("refused path: %1").arg(path));
    return {};
}

// The folder is checked before it is made: a linked sub-folder must not
// lead mkpath out of the data folder.
QString ensuredFolder(const QString& path)
{
    const QString checked = inside(path);
    // mkpath also succeeds when the folder is already there, so repeated calls log nothing.
    if (!checked.isNull() && !QDir().mkpath(checked))
        ZQLog(QStringLiteral("create dir error: could not create the folder %1").arg(checked));
    return checked;
}

bool writePropertyList(const QVariant& value, const QString& path)
{
    if (!isOwnPath(path, Access::Write))
        return false;
    // Serialised before the file is opened, so a value that cannot be represented leaves an
    // existing file as it was. Null, not merely empty, is the failure mark.
    const QByteArray bytes = PropertyList::xmlData(value);
    if (bytes.isNull())
        return false;
    // QSaveFile writes to a temporary file and replaces the target only in commit(). If any step
    // of the chain fails, the rest is skipped and the old content stays. The permissions are
    // narrowed to the owner before the first byte is written.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly)
           && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
           && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

QString SandboxFile::GetHomeDirectoryPath()
{
    return AppFolders::dataRoot();
}

QString SandboxFile::GetDocumentPath()
{
    return AppFolders::documents();
}

QString SandboxFile::GetCachePath()
{
    return AppFolders::caches();
}

QString SandboxFile::GetLibraryPath()
{
    return AppFolders::library();
}

QString SandboxFile::GetTmpPath()
{
    return AppFolders::tmp();
}

QString SandboxFile::GetDirectoryForDocuments(const QString& dir)
{
    // A refused dir travels as null through both helpers, so nothing is created for it. An empty
    // dir gives Documents itself.
    return ensuredFolder(join(GetDocumentPath(), dir));
}

QString SandboxFile::GetDirectoryForCaches(const QString& dir)
{
    return ensuredFolder(join(GetCachePath(), dir));
}

QString SandboxFile::CreateList(const QString& path, const QString& ListName)
{
    // Read access is asked for although a folder gets made, because only that mode admits the data
    // folder itself as the parent. It admits resources too, hence the separate test.
    if (!isOwnPath(path, Access::Read) || isResource(path))
        return {};
    const QString list = join(path, ListName);
    if (list.isNull())
        return {};
    if (QFileInfo::exists(list))
        ZQLog(QStringLiteral("exist,%1").arg(ListName));
    else
        QDir().mkpath(list);
    return list;
}

bool SandboxFile::WriteFileArray(const QVariantList& list, const QString& SpecifiedFile)
{
    return writePropertyList(list, SpecifiedFile);
}

bool SandboxFile::WriteFileDictionary(const QVariantMap& dictionary, const QString& SpecifiedFile)
{
    return writePropertyList(dictionary, SpecifiedFile);
}

bool SandboxFile::IsFileExists(const QString& path)
{
    // A refused path and a missing file both give false. A link counts only if its target exists.
    return isOwnPath(path, Access::Read) && QFileInfo::exists(path);
}

void SandboxFile::DeleteFile(const QString& path)
{
    // Remove access covers neither the data folder itself nor the resources, so neither can be
    // deleted through here.
    if (!isOwnPath(path, Access::Remove))
        return;
    const QFileInfo info(path);
    // isDir() follows links, so without the isSymLink() test a link to a folder would have its
    // target's contents removed. Such a link goes to QFile::remove instead, as does a dangling
    // one, for which exists() is false.
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else if (info.exists() || info.isSymLink())
        QFile::remove(path);
}

std::optional<QStringList> SandboxFile::GetSubpathsAtPath(const QString& path)
{
    if (!isOwnPath(path, Access::Read) || !QFileInfo::exists(path))
        return std::nullopt;
    const QDir base(path);
    QStringList subpaths;
    // Hidden and System bring in dot files and broken links. Links to folders are listed but not
    // entered, as FollowSymlinks is not set, so a link cycle cannot trap the walk.
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        subpaths << base.relativeFilePath(it.next());
    // The iterator promises no order. Whole paths are compared by character, so "a-b" sorts
    // between "a" and "a/c".
    subpaths.sort();
    return subpaths;
}

void SandboxFile::deleteAllForDocumentsDir(const QString& dir)
{
    const QString folder = GetDirectoryForDocuments(dir);
    if (folder.isNull())
        return;
    // The names are collected before the first deletion, so the loop does not depend on a folder
    // that changes under it.
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                       QDir::Hidden | QDir::System);
    // Each entry is checked again on its way through GetPathForDocuments and DeleteFile.
    // DeleteFile reports nothing, so one entry that cannot be removed does not stop the others.
    for (const QString& entry : entries)
        DeleteFile(GetPathForDocuments(entry, dir));
}

std::optional<QByteArray> SandboxFile::GetDataForPath(const QString& path)
{
    if (!isOwnPath(path, Access::Read))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll returns empty bytes for a failed read and for an empty file alike; only error()
    // separates them. An empty file therefore gives a present but empty value.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> SandboxFile::GetDataForResource(const QString& name, const QString& inDir)
{
    const QString path = GetPathForResource(name, inDir);
    return path.isNull() ? std::nullopt : GetDataForPath(path);
}

std::optional<QByteArray> SandboxFile::GetDataForDocuments(const QString& name,
                                                           const QString& inDir)
{
    // The path lookup creates Documents/inDir, so even a read that finds nothing can leave a new
    // folder behind.
    const QString path = GetPathForDocuments(name, inDir);
    return path.isNull() ? std::nullopt : GetDataForPath(path);
}

QString SandboxFile::GetPathForResource(const QString& name)
{
    return join(QString::fromUtf16(kResourceRoot), name);
}

QString SandboxFile::GetPathForResource(const QString& name, const QString& inDir)
{
    // A refused inDir makes the inner call null, which join passes on. Whether the resource exists
    // is not checked.
    return join(GetPathForResource(inDir), name);
}

QString SandboxFile::GetPathForDocuments(const QString& name)
{
    return inside(join(GetDocumentPath(), name));
}

QString SandboxFile::GetPathForDocuments(const QString& name, const QString& inDir)
{
    // Checked ahead of join's own test because GetDirectoryForDocuments creates the folder; a
    // refused name must not leave one behind.
    if (!isSafeName(name))
        return {};
    // The folder has been checked already, but the name may itself run through a link, so the full
    // path is checked again.
    return inside(join(GetDirectoryForDocuments(inDir), name));
}

QString SandboxFile::GetPathForCaches(const QString& name)
{
    return inside(join(GetCachePath(), name));
}

QString SandboxFile::GetPathForCaches(const QString& name, const QString& inDir)
{
    // As for Documents, the name is tested before the sub-folder is created.
    if (!isSafeName(name))
        return {};
    return inside(join(GetDirectoryForCaches(inDir), name));
}
