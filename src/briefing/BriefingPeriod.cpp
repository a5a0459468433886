#include "briefing/BriefingPeriod.h"

#include <QDate>

namespace BriefingPeriod {

namespace {

std::function<QDateTime()>& periodClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

const QString kKeyFormat = QStringLiteral("yyyy-MM-dd");

// Reads "yyyy-M-d" (leading zeros optional) and prints the key.
std::optional<QString> keyOf(const QString& text)
{
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-M-d"));
    if (!date.isValid())
        return std::nullopt;
    return date.toString(kKeyFormat);
}

} // namespace

QDateTime now()
{
    const auto& clock = periodClock();
    return clock ? clock() : QDateTime::currentDateTime();
}

void setClockForTesting(std::function<QDateTime()> clock) { periodClock() = std::move(clock); }

QString todayLabel() { return now().toLocalTime().date().toString(kKeyFormat); }

std::optional<QString> formatDate(const QString& label, const QString& kind)
{
    if (kind == QLatin1String("day"))
        return keyOf(label);
    if (kind == QLatin1String("week"))
        return keyOf(label.left(10).replace(QLatin1Char('.'), QLatin1Char('-')));
    if (kind == QLatin1String("month"))
        return keyOf(QStringLiteral("%1-%2-01").arg(label.left(4), label.mid(5)));
    if (kind == QLatin1String("year"))
        return keyOf(label.left(4) + QStringLiteral("-01-01"));
    return std::nullopt;
}

} // namespace BriefingPeriod
