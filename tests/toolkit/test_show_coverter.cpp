/*
 * Checks the texts and icon names the app shows for times, client types, file types, file sizes
 * and notices. Most tests are tables of input and expected output, chosen around the limits where
 * the result changes. The methods are static, and the tests share no state.
 */
#include "CrmTest.h"
#include "toolkit/text/ShowCoverter.h"

#include <QVariantMap>

namespace {

class ShowCoverterTest : public CrmTest {};

TEST_F(ShowCoverterTest, RelativeTextOfElapsedTimes)
{
    const QDateTime date(QDate(2015, 3, 7), QTime(9, 30));
    struct Case {
        double elapsed;
        QString text;
    };
    // Units are cut off, not rounded: 3599 seconds are 59 minutes, 86399 are 23 hours, and 6 days
    // 23 hours are still 6 days. From 604800 seconds, seven days, the date itself is shown.
    // Negative times, meaning dates in the future, count as just now.
    const Case cases[] = {
        {-3600, QStringLiteral("刚刚")},
        {0, QStringLiteral("刚刚")},
        {59, QStringLiteral("刚刚")},
        {60, QStringLiteral("1分钟前")},
        {3599, QStringLiteral("59分钟前")},
        {3600, QStringLiteral("1小时前")},
        {86399, QStringLiteral("23小时前")},
        {86400, QStringLiteral("1天前")},
        {6 * 86400 + 23 * 3600, QStringLiteral("6天前")},
        {604800, QStringLiteral("2015.03.07")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShowCoverter::relativeText(c.elapsed, date), c.text) << c.elapsed;
}

TEST_F(ShowCoverterTest, DatesFromNowTextsAndIntervals)
{
    // The method reads the clock again later, so the real age is slightly more than the offset and
    // the two-day case stays above its limit.
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_EQ(ShowCoverter::showDateFromNSDate(now.addSecs(3600)), QStringLiteral("刚刚"));
    // An invalid date and a text that cannot be parsed both give the just-now text rather than an
    // empty one.
    EXPECT_EQ(ShowCoverter::showDateFromNSDate(QDateTime()), QStringLiteral("刚刚"));
    EXPECT_EQ(ShowCoverter::showDateFromString(QStringLiteral("not a date")), QStringLiteral("刚刚"));
    EXPECT_EQ(ShowCoverter::showDateFromNSDate(now.addDays(-2)), QStringLiteral("2天前"));
    // The text form has no milliseconds, which can only make the date older, so it still counts as
    // three days.
    EXPECT_EQ(ShowCoverter::showDateFromString(ShowCoverter::fixStringForDate(now.addDays(-3))),
              QStringLiteral("3天前"));

    const QDateTime fixed(QDate(2015, 3, 7), QTime(9, 5, 4));
    EXPECT_EQ(ShowCoverter::fixStringForDate(fixed), QStringLiteral("2015-03-07 09:05:04"));
    EXPECT_EQ(ShowCoverter::showDateFromNSDate(fixed), QStringLiteral("2015.03.07"));
    EXPECT_EQ(ShowCoverter::showDateFromNSDate(fixed, QStringLiteral("MM-dd HH:mm")), QStringLiteral("03-07 09:05"));
    // Seconds since the epoch, not an age. An empty format falls back to the same default as a
    // missing one.
    const double seconds = double(fixed.toSecsSinceEpoch());
    EXPECT_EQ(ShowCoverter::showDataFromTimeInterval(seconds, QStringLiteral("yyyy/MM/dd")), QStringLiteral("2015/03/07"));
    EXPECT_EQ(ShowCoverter::showDataFromTimeInterval(seconds), QStringLiteral("2015.03.07"));
    EXPECT_EQ(ShowCoverter::showDataFromTimeInterval(seconds, QString()), QStringLiteral("2015.03.07"));
}

TEST_F(ShowCoverterTest, ClientTypesAndFileIcons)
{
    const std::pair<const char*, const char*> clients[] = {
        {"0", "来自网页"}, {"1", "来自网页"}, {"2", "来自iPhone"}, {"3", "来自其它"},
        {"4", "来自Android"}, {"", "来自其它"},
    };
    for (const auto& [code, text] : clients)
        EXPECT_EQ(ShowCoverter::clientTypeToString(QString::fromUtf8(code)), QString::fromUtf8(text)) << code;

    // Besides codes outside the range and the empty one, 7 also falls back to the general icon,
    // although its neighbours 6 and 8 have their own.
    const std::pair<const char*, const char*> icons[] = {
        {"-1", "icon_other"}, {"0", "icon_doc"}, {"1", "icon_ppt"}, {"2", "icon_xlsx"},
        {"3", "icon_txt"}, {"4", "icon_pdf"}, {"5", "icon_rar"}, {"6", "icon_video"},
        {"7", "icon_other"}, {"8", "icon_audio"}, {"9", "icon_other"}, {"", "icon_other"},
    };
    for (const auto& [code, icon] : icons)
        EXPECT_EQ(ShowCoverter::file_extTypewToString(QString::fromUtf8(code)), QString::fromUtf8(icon)) << code;
}

TEST_F(ShowCoverterTest, FileSizes)
{
    // Below 1024 whole bytes are shown; from there on each unit has one decimal, so 1536 / 1024
    // gives 1.5 KB. All these values are exact in a float, so no rounding blurs the limits.
    const std::pair<float, const char*> sizes[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {1048576, "1.0 MB"},
        {1.5f * 1073741824.0f, "1.5 GB"},
        {2.0f * 1099511627776.0f, "2.0 TB"},
    };
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(ShowCoverter::fileSizeToString(bytes), QString::fromUtf8(text)) << bytes;
}

TEST_F(ShowCoverterTest, NoticeTexts)
{
    const QVariantMap related{{QStringLiteral("authorName"), QStringLiteral("张三")},
                              {QStringLiteral("content"), QStringLiteral("赞了你的日报")}};
    EXPECT_EQ(ShowCoverter::noticeTypeToString(QVariantMap{{QStringLiteral("relatedObj"), related}}),
              QStringLiteral("张三 : 赞了你的日报"));
    // There are two error texts: one for a value that is not a map at all, and another for a map
    // whose relatedObj is absent or is not a map.
    EXPECT_EQ(ShowCoverter::noticeTypeToString(QVariant()), QStringLiteral("服务器没有返回数据啊！"));
    EXPECT_EQ(ShowCoverter::noticeTypeToString(QStringLiteral("text")), QStringLiteral("服务器没有返回数据啊！"));
    EXPECT_EQ(ShowCoverter::noticeTypeToString(QVariantMap{{QStringLiteral("relatedObj"), QStringLiteral("x")}}),
              QStringLiteral("服务器没有正确返回数据啊！"));
    EXPECT_EQ(ShowCoverter::noticeTypeToString(QVariantMap{}), QStringLiteral("服务器没有正确返回数据啊！"));
}

} // namespace
