#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Files readable by the user alone (mode 0600), replaced atomically: a reader
// sees either the old or the new content, never a half-written file.
namespace PrivateFile {

// The whole file, or nothing when it does not exist or cannot be read.
std::optional<QByteArray> read(const QString& path);
// Creates the parent folder when needed. Returns false when the write failed.
bool write(const QString& path, const QByteArray& bytes);

} // namespace PrivateFile
