/*
 * Copies a dictionary without four named members. stripped() and strippedValue() call each other,
 * so maps inside maps and lists are filtered at every depth.
 */
#include "server/StoredSecrets.h"

#include <QVariantList>

namespace {

QVariant strippedValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QVariantMap)
        return StoredSecrets::stripped(value.toMap());
    if (value.typeId() == QMetaType::QVariantList) {
        // toList() gives a copy, so the caller's list stays as it was.
        QVariantList list = value.toList();
        for (QVariant& element : list)
            element = strippedValue(element);
        return list;
    }
    return value;
}

} // namespace

namespace StoredSecrets {

// Names must match exactly, letter case included.
bool isStrippedMember(const QString& name)
{
    return name == QLatin1String("access_token") || name == QLatin1String("refresh_token")
           || name == QLatin1String("password") || name == QLatin1String("PHPSESSID");
}

QVariantMap stripped(const QVariantMap& dictionary)
{
    QVariantMap out;
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        if (!isStrippedMember(it.key()))
            out.insert(it.key(), strippedValue(it.value()));
    }
    return out;
}

} // namespace StoredSecrets
