#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// Texts the messenger's rows show for raw values: dates (absolute and
// "3分钟前" style), the sending client, a notice's one-line text, the icon
// of a file message and a file size. Dates use the device's calendar,
// locale and time zone. Stateless; any thread.
class ShowCoverter final {
public:
    ShowCoverter() = delete;

    // "yyyy-MM-dd HH:mm:ss".
    static QString fixStringForDate(const QDateTime& date);
    // The relative text of a "yyyy-MM-dd HH:mm:ss" text; a text that does
    // not parse counts as now ("刚刚").
    static QString showDateFromString(const QString& text);
    // The relative text of the date; an invalid date counts as now.
    static QString showDateFromNSDate(const QDateTime& date);
    // The date in `format`; an empty format gives the relative text.
    static QString showDateFromNSDate(const QDateTime& date, const QString& format);
    // The same for seconds since 1 January 1970.
    static QString showDataFromTimeInterval(double seconds);
    static QString showDataFromTimeInterval(double seconds, const QString& format);

    // "来自网页", "来自iPhone", "来自Android" or "来自其它".
    static QString clientTypeToString(const QString& clientType);
    // "<authorName> : <content>" of the notice's "relatedObj".
    static QString noticeTypeToString(const QVariant& notice);
    // The icon image name of a file type code ("icon_doc", ...).
    static QString file_extTypewToString(const QString& fileType);
    // "1023 B", "1.5 KB", "2.0 MB", ...
    static QString fileSizeToString(float bytes);

    // The relative text of a date `elapsedSeconds` before now: "刚刚",
    // "%i分钟前", "%i小时前", "%i天前", else the date as "yyyy.MM.dd".
    static QString relativeText(double elapsedSeconds, const QDateTime& date);
};
