#pragma once

// The data set's files and figures as the demo tests read them (the tests
// of this folder, which know where the data set is: CRM_DEMO_DATASET_DIR).
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStringList>
#include <cmath>

namespace demo_data {

// A JSON file of the data set the service is started with.
inline QJsonObject dataSetFile(const char* name)
{
    QFile file(QDir(QStringLiteral(CRM_DEMO_DATASET_DIR)).filePath(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

inline QJsonArray listOf(const QJsonObject& object, const char* key) { return object.value(QLatin1String(key)).toArray(); }

// The IDs of people or objects given as {"ID"} objects or as bare IDs.
inline QStringList idsOf(const QJsonArray& values)
{
    QStringList ids;
    for (const QJsonValue& value : values)
        ids.append(value.isObject() ? value.toObject().value(QStringLiteral("ID")).toString() : value.toString());
    return ids;
}

// An amount as the service shows it ("￥1,234", "1,234.00") as a number.
inline double amountOf(QString text)
{
    text.remove(QLatin1Char(','));
    text.remove(QChar(0xFFE5)); // "￥"
    return text.toDouble();
}

// An amount as the portraits and heads show it: "￥1,234".
inline QString yuan(double amount)
{
    return QStringLiteral("￥") + QLocale(QLocale::English).toString(qint64(std::llround(amount)));
}

} // namespace demo_data
