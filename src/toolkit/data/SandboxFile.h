#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// Paths and files inside the application's own folders (AppFolders: the data
// folder with Documents, Library, Library/Caches and tmp; the resources
// compiled into the client under ":/"). Class operations only; any thread.
//
// A name or sub-folder argument is a relative path below its folder; one
// that is absolute or has a ".." component is refused. A full-path argument
// must lie in the application's folders (the resources only for reading).
// A refused argument gives the operation's failure value: a null text,
// false, nothing, or no action.
class SandboxFile final {
public:
    SandboxFile() = delete;

    static QString GetHomeDirectoryPath(); // the data folder
    static QString GetDocumentPath();
    static QString GetCachePath();
    static QString GetLibraryPath();
    static QString GetTmpPath(); // the application's own tmp

    // Documents/dir and Caches/dir, created with their missing parents first
    // (a failure is logged as "create dir error: ..."); the path is returned
    // either way.
    static QString GetDirectoryForDocuments(const QString& dir);
    static QString GetDirectoryForCaches(const QString& dir);

    // path/ListName, created as a folder when nothing is there yet (else
    // "exist,<name>" is logged and nothing created).
    static QString CreateList(const QString& path, const QString& ListName);

    // Writes the list or dictionary as an XML property list, atomically;
    // false when a value is no property-list value or the write fails.
    static bool WriteFileArray(const QVariantList& list, const QString& SpecifiedFile);
    static bool WriteFileDictionary(const QVariantMap& dictionary, const QString& SpecifiedFile);

    static bool IsFileExists(const QString& path);
    // Removes the file or the folder with its contents; a missing path or a
    // failure is ignored.
    static void DeleteFile(const QString& path);
    // Every file and folder below the path at any depth, relative to it and
    // sorted; nothing when the path does not exist.
    static std::optional<QStringList> GetSubpathsAtPath(const QString& path);
    // Empties Documents/dir (created when missing); the folder stays.
    static void deleteAllForDocumentsDir(const QString& dir);

    // The file's bytes; nothing when it is missing or unreadable.
    static std::optional<QByteArray> GetDataForPath(const QString& path);
    static std::optional<QByteArray> GetDataForResource(const QString& name, const QString& inDir);
    static std::optional<QByteArray> GetDataForDocuments(const QString& name, const QString& inDir);

    static QString GetPathForResource(const QString& name);
    static QString GetPathForResource(const QString& name, const QString& inDir);
    // Documents/name; nothing is created.
    static QString GetPathForDocuments(const QString& name);
    // Documents/inDir/name; Documents/inDir is created.
    static QString GetPathForDocuments(const QString& name, const QString& inDir);
    static QString GetPathForCaches(const QString& name);
    static QString GetPathForCaches(const QString& name, const QString& inDir);
};
