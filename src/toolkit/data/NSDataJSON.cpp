/*
 * Parses the whole text first, so a fault anywhere gives an invalid QVariant, while an empty
 * object or array still gives a valid empty container.
 */
#include "toolkit/data/NSDataJSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace NSDataJSON {

QVariant toJson(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || doc.isNull())
        return {};
    if (doc.isArray())
        return doc.array().toVariantList();
    return doc.object().toVariantMap();
}

} // namespace NSDataJSON
