/*
 * Looks texts up in JSON resources, reading a table on its first use and keeping it for later
 * calls.
 */
#include "photos/PickerStrings.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

QString PickerStrings::localizedString(const QString& table, const QString& key)
{
    static QHash<QString, QJsonObject> tables;
    auto found = tables.find(table);
    if (found == tables.end()) {
        QFile file(QStringLiteral(":/data/strings/") + table + QStringLiteral(".json"));
        QJsonObject object;
        if (file.open(QIODevice::ReadOnly))
            object = QJsonDocument::fromJson(file.readAll()).object();
        // An unreadable table is kept as an empty object, so its keys fall back without another
        // read.
        found = tables.insert(table, object);
    }
    const QString text = found->value(key).toString();
    return text.isEmpty() ? key : text;
}
