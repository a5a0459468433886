#pragma once

#include "ui/NSAttributedString.h"

#include <QDateTime>
#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QVariant>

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
    // The same for a decoded reply value: JSON null measures as "", no
    // value at all as (0, 0).
    static QSizeF getTheSizeWithString(const QVariant& text, const QFont& font, const QSizeF& maxSize);
    // The instant of a server time in seconds (a number, or a text read by
    // its leading number, 0 without one), which the server counts 8 hours
    // ahead: those are taken off.
    static QDateTime getDateWithSecondesSince1970(const QVariant& seconds);
    // That instant as "yyyy-MM-dd HH:mm:ss" in UTC+8, whatever the device's zone.
    static QString getTimeWithSecondesSince1970(const QVariant& seconds);
};

// Joins texts, each with its own character format, into one rich text.
class AttributeStringUtil final {
public:
    AttributeStringUtil() = delete;

    // One format per text; formats beyond the texts are ignored, a text
    // without a format gets none.
    static QTextDocument* attributedStringWithMultiArrayString(const QStringList& strings,
                                                               const QList<QTextCharFormat>& arrayAttribute,
                                                               QObject* parent = nullptr);
    // The same joining for a label's text: one attribute entry per text.
    static NSAttributedString attributedStringWithMultiArrayString(const QStringList& strings,
                                                                   const QList<NSAttributedString::Attributes>& arrayAttribute);
};
