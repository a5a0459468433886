/*
 * Reads date texts in fixed formats and compares the resulting times.
 */
#include "deals/ZQDateUntil.h"

#include <QDateTime>

namespace {

const QString kMinuteFormat = QStringLiteral("yyyy-MM-dd HH:mm");
const QString kSecondFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

double secondsBetween(const QString& date, const QString& dateFormat, const QString& other, const QString& otherFormat)
{
    const QDateTime first = QDateTime::fromString(date, dateFormat);
    const QDateTime second = QDateTime::fromString(other, otherFormat);
    if (!first.isValid() || !second.isValid())
        return 0;
    // secsTo counts from second to first: "2024-05-01 10:01" against "2024-05-01 10:00:30" gives
    // 30. Equal times give 0 too, so 0 alone does not show that a text failed to read.
    return double(second.secsTo(first));
}

} // namespace

double ZQDateUntil::dateIsSize(const QString& date, const QString& other)
{
    return secondsBetween(date, kMinuteFormat, other, kSecondFormat);
}

double ZQDateUntil::dateNOTimeIsSize(const QString& date, const QString& other)
{
    return secondsBetween(date, QStringLiteral("yyyy-MM-dd"), other, QStringLiteral("yyyy-MM-dd"));
}

bool ZQDateUntil::isLater(const QString& date, const QString& other)
{
    const QDateTime first = QDateTime::fromString(date, kMinuteFormat);
    if (!first.isValid())
        return false;
    const QDateTime second = QDateTime::fromString(other, kSecondFormat);
    // The minute text reads as second 0, so 10:00 is not later than 10:00:00 or 10:00:30.
    return !second.isValid() || second < first;
}
