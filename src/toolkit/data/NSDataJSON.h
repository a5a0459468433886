#pragma once

#include <QByteArray>
#include <QVariant>

// JSON decoding of raw bytes. Stateless; any thread.
namespace NSDataJSON {

// The decoded dictionary (QVariantMap) or list (QVariantList); an invalid
// QVariant for empty bytes, invalid JSON or a bare scalar. A JSON null inside
// becomes a QVariant holding nullptr (the readers of NSDictionaryGetValue
// treat it as missing).
QVariant toJson(const QByteArray& bytes);

} // namespace NSDataJSON
