/*
 * Turns raw message values into display texts. The date functions convert their input to a
 * QDateTime and then either format it in local time or pass its age to relativeText(), which picks
 * the wording. The client and file type functions look codes up in constant tables with a fallback
 * for unknown ones. The notice function checks the nested structure before reading it, and the
 * size function scales by 1024.
 */
#include "toolkit/text/ShowCoverter.h"

#include "foundation/DebugLog.h"

#include <QHash>
#include <QLocale>
#include <QVariantMap>

namespace {

constexpr double kMinute = 60;
constexpr double kHour = 3600;
constexpr double kDay = 86400;
constexpr double kWeek = 604800;
constexpr float kUnit = 1024.0f;

const QString kFullFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Seconds from `date` to now; 0 for no date.
double elapsedSince(const QDateTime& date)
{
    // An age of 0 falls under the first limit of relativeText(), which is how an invalid or
    // unparsable date becomes "刚刚".
    if (!date.isValid())
        return 0;
    return double(date.msecsTo(QDateTime::currentDateTime())) / 1000.0;
}

QString format(const QDateTime& date, const QString& pattern)
{
    return QLocale().toString(date.toLocalTime(), pattern);
}

QString relativeFor(const QDateTime& date)
{
    return ShowCoverter::relativeText(elapsedSince(date), date);
}

QDateTime fromInterval(double seconds)
{
    // Fractions of a second survive down to the millisecond; anything finer is cut off.
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0));
}

} // namespace

QString ShowCoverter::relativeText(double elapsedSeconds, const QDateTime& date)
{
    // A date in the future has a negative age and also ends here. The limits below must stay in
    // ascending order, as each relies on the earlier ones having failed.
    if (elapsedSeconds < kMinute)
        return QStringLiteral("刚刚");
    if (elapsedSeconds < kHour)
        return QStringLiteral("%1分钟前").arg(int(elapsedSeconds / kMinute));
    if (elapsedSeconds < kDay)
        return QStringLiteral("%1小时前").arg(int(elapsedSeconds / kHour));
    if (elapsedSeconds < kWeek)
        return QStringLiteral("%1天前").arg(int(elapsedSeconds / kDay));
    return format(date, QStringLiteral("yyyy.MM.dd"));
}

QString ShowCoverter::fixStringForDate(const QDateTime& date)
{
    return format(date, kFullFormat);
}

QString ShowCoverter::showDateFromString(const QString& text)
{
    // The text carries no time zone, so it is read as local time.
    return relativeFor(QDateTime::fromString(text, kFullFormat));
}

QString ShowCoverter::showDateFromNSDate(const QDateTime& date)
{
    return relativeFor(date);
}

QString ShowCoverter::showDateFromNSDate(const QDateTime& date, const QString& pattern)
{
    if (pattern.isEmpty())
        return relativeFor(date);
    return format(date, pattern);
}

QString ShowCoverter::showDataFromTimeInterval(double seconds)
{
    return relativeFor(fromInterval(seconds));
}

QString ShowCoverter::showDataFromTimeInterval(double seconds, const QString& pattern)
{
    return showDateFromNSDate(fromInterval(seconds), pattern);
}

QString ShowCoverter::clientTypeToString(const QString& clientType)
{
    static const QHash<QString, QString> kTexts{
        {QStringLiteral("0"), QStringLiteral("来自网页")},
        {QStringLiteral("1"), QStringLiteral("来自网页")},
        {QStringLiteral("2"), QStringLiteral("来自iPhone")},
        {QStringLiteral("4"), QStringLiteral("来自Android")},
    };
    // Codes not in the table, such as "3" or an empty text, get the fallback.
    return kTexts.value(clientType, QStringLiteral("来自其它"));
}

QString ShowCoverter::noticeTypeToString(const QVariant& notice)
{
    // The type must be exactly QVariantMap; a null or a list gets the first error text. A missing
    // "relatedObj" yields an invalid QVariant and so the second one.
    if (notice.typeId() != QMetaType::QVariantMap)
        return QStringLiteral("服务器没有返回数据啊！");
    const QVariant related = notice.toMap().value(QStringLiteral("relatedObj"));
    if (related.typeId() != QMetaType::QVariantMap)
        return QStringLiteral("服务器没有正确返回数据啊！");
    const QVariantMap object = related.toMap();
    // Both texts go into one arg() call, so a "%2" inside the author name is not replaced by the
    // content.
    return QStringLiteral("%1 : %2").arg(DebugLog::describe(object.value(QStringLiteral("authorName"))),
                                          DebugLog::describe(object.value(QStringLiteral("content"))));
}

QString ShowCoverter::file_extTypewToString(const QString& fileType)
{
    static const QHash<QString, QString> kIcons{
        {QStringLiteral("-1"), QStringLiteral("icon_other")},
        {QStringLiteral("0"), QStringLiteral("icon_doc")},
        {QStringLiteral("1"), QStringLiteral("icon_ppt")},
        {QStringLiteral("2"), QStringLiteral("icon_xlsx")},
        {QStringLiteral("3"), QStringLiteral("icon_txt")},
        {QStringLiteral("4"), QStringLiteral("icon_pdf")},
        {QStringLiteral("5"), QStringLiteral("icon_rar")},
        {QStringLiteral("6"), QStringLiteral("icon_video")},
        {QStringLiteral("7"), QStringLiteral("icon_other")},
        {QStringLiteral("8"), QStringLiteral("icon_audio")},
    };
    return kIcons.value(fileType, QStringLiteral("icon_other"));
}

QString ShowCoverter::fileSizeToString(float bytes)
{
    static const char* const kUnits[] = {"KB", "MB", "GB"};
    // Below 1024 the count is shown without decimals.
    if (bytes < kUnit)
        return QString::asprintf("%.0f B", double(bytes));
    float unit = kUnit;
    for (const char* name : kUnits) {
        // Here unit is the size of the named unit, and the test asks whether the value stays below
        // the next one. For 1536 bytes, unit is 1024 and 1536 < 1048576, giving "1.5 KB". Rounding
        // comes after the choice, so 1048575 bytes show as "1024.0 KB".
        if (bytes < unit * kUnit)
            return QString::asprintf("%.1f %s", double(bytes / unit), name);
        unit *= kUnit;
    }
    // After three multiplications unit is 1024 to the fourth power. TB is the last unit, so larger
    // sizes just get larger numbers.
    return QString::asprintf("%.1f TB", double(bytes / unit));
}
