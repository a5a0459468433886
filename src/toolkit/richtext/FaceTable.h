#pragma once

#include <QHash>
#include <QString>
#include <QVariantList>

// The emoji faces the messenger knows: token "[name]" to image name, read
// once from the resource list "face" (entries with "name" and "img"), with
// "[蛋糕]" always mapped to "expression_cake". Built on first use, kept for
// the life of the process; safe to ask from any thread.
namespace FaceTable {

const QHash<QString, QString>& shared();

// The face list as the resource holds it, read anew at each call: entries
// with "name" and "img", the delete key last; empty when it is missing.
QVariantList faceList();

// The table a list of entries gives (a missing or broken list gives the
// cake alone).
QHash<QString, QString> fromEntries(const QVariantList& entries);

} // namespace FaceTable
