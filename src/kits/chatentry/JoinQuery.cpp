/*
 * Splits a join code's query into keys and values and tests a single value for blankness.
 */
#include "kits/chatentry/JoinQuery.h"

#include <QStringList>
#include <QUrl>

namespace JoinQuery {

QVariantMap pairs(const QString& text)
{
    QVariantMap pairs;
    const qsizetype mark = text.indexOf(QLatin1Char('?'));
    if (mark < 0)
        return pairs;
    for (const QString& pair : text.mid(mark + 1).split(QLatin1Char('&'))) {
        const QStringList parts = pair.split(QLatin1Char('='));
        if (parts.size() < 2)
            continue;
        // A repeated key keeps its last value. Values stay percent-encoded, as isBlank expects.
        pairs.insert(parts.at(0), parts.at(1));
    }
    return pairs;
}

bool isBlank(const QString& value)
{
    return QUrl::fromPercentEncoding(value.toUtf8()).trimmed().isEmpty();
}

} // namespace JoinQuery
