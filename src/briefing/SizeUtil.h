#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

// Briefing kinds between their numbers (0 day, 1 week, 2 month, 3 year) and
// the texts on the wire, and the measuring of briefing texts.
class SizeUtil final {
public:
    SizeUtil() = delete;

    // "week" 1, "month" 2, "year" 3, "day" anything else.
    static QString setBriefingType(qint64 type);
    // "day" 0, "week" 1, "month" 2, "year" 3, any other text 0.
    static qint64 setBriefingTypeStr(const QString& type);
    // The size of `text` in `font` wrapped within the width of `maxSize`, at
    // most its height; an absent text measures as empty.
    static QSizeF getTheSizeWithString(const QString& text, const QFont& font, const QSizeF& maxSize);
};
