/*
 * Reads a file whole, and replaces one by filling a temporary file that only its owner may read or
 * write and moving it into place on commit.
 */
#include "foundation/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace PrivateFile {

std::optional<QByteArray> read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

bool write(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty()) return false;
    // The result needs no check here: if the folder could not be made, opening the file below
    // fails and is logged.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("Cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    // The temporary file gets the mode before any byte is written; the
    // rename on commit keeps it.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(bytes) != bytes.size() || !file.commit()) {
        qWarning("Cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace PrivateFile
