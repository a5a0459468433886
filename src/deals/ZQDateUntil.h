#pragma once

#include <QString>

// Two date comparisons of the deal form: the seconds from `other` to `date`
// (positive when `date` is later). A text that does not read in its format
// counts as no date, and then the result is 0.
class ZQDateUntil final {
public:
    ZQDateUntil() = delete;

    // `date` "yyyy-MM-dd HH:mm", `other` "yyyy-MM-dd HH:mm:ss".
    static double dateIsSize(const QString& date, const QString& other);
    // Both "yyyy-MM-dd".
    static double dateNOTimeIsSize(const QString& date, const QString& other);
    // Whether `date` ("yyyy-MM-dd HH:mm") is later than `other`
    // ("yyyy-MM-dd HH:mm:ss"). A text that does not read counts as the older
    // time: an unreadable `date` is never later, and any readable `date` is
    // later than an unreadable `other`.
    static bool isLater(const QString& date, const QString& other);
};
