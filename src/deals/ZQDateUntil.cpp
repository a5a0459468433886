#include "deals/ZQDateUntil.h"

#include <QDateTime>

namespace {

double secondsBetween(const QString& date, const QString& dateFormat, const QString& other, const QString& otherFormat)
{
    const QDateTime first = QDateTime::fromString(date, dateFormat);
    const QDateTime second = QDateTime::fromString(other, otherFormat);
    if (!first.isValid() || !second.isValid())
        return 0;
    return double(second.secsTo(first));
}

} // namespace

double ZQDateUntil::dateIsSize(const QString& date, const QString& other)
{
    return secondsBetween(date, QStringLiteral("yyyy-MM-dd HH:mm"), other, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

double ZQDateUntil::dateNOTimeIsSize(const QString& date, const QString& other)
{
    return secondsBetween(date, QStringLiteral("yyyy-MM-dd"), other, QStringLiteral("yyyy-MM-dd"));
}
