/*
 * Converts between period kinds and their texts, measures text, turns server seconds into dates
 * and joins styled pieces of text. Unusable input yields a default instead of an error: the first
 * kind, a zero size or zero seconds. The date functions build on each other, the second undoing
 * the shift the first applies.
 */
#include "briefing/SizeUtil.h"

#include "ui/TextMeasure.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextCursor>
#include <QTimeZone>
#include <cmath>

namespace {

const QStringList& briefingKindTexts()
{
    // The position in this list is the numeric kind used by both conversions below, so the order
    // must not change.
    static const QStringList texts = {QStringLiteral("day"), QStringLiteral("week"), QStringLiteral("month"),
                                      QStringLiteral("year")};
    return texts;
}

} // namespace

QString SizeUtil::setBriefingType(qint64 type)
{
    return type >= 1 && type <= 3 ? briefingKindTexts().at(int(type)) : briefingKindTexts().first();
}

// An unknown text gives indexOf -1, raised to 0, and so reads the same as "day".
qint64 SizeUtil::setBriefingTypeStr(const QString& type) { return qMax(qsizetype(0), briefingKindTexts().indexOf(type)); }

QSizeF SizeUtil::getTheSizeWithString(const QString& text, const QFont& font, const QSizeF& maxSize)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    // Only the width limit goes into the measuring. The height is capped afterwards, and a limit
    // of 0 or less means no cap; rounding up comes last, so 39.2 becomes 40.
    const QSizeF size = TextMeasure::boundingSize(text, font, QSizeF(maxSize.width(), 0));
    const double height = maxSize.height() > 0 ? qMin(size.height(), maxSize.height()) : size.height();
    return QSizeF(std::ceil(size.width()), std::ceil(height));
}

QSizeF SizeUtil::getTheSizeWithString(const QVariant& text, const QFont& font, const QSizeF& maxSize)
{
    if (!text.isValid())
        return QSizeF(0, 0);
    return getTheSizeWithString(text.isNull() ? QString() : text.toString(), font, maxSize);
}

namespace {

constexpr qint64 kServerShiftSeconds = 28800;

// A number as is; a text by its leading decimal number, blanks skipped.
double secondsOf(const QVariant& seconds)
{
    if (seconds.typeId() != QMetaType::QString && seconds.canConvert<double>())
        return seconds.toDouble();
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = leading.match(seconds.toString());
    return match.hasMatch() ? match.captured(1).toDouble() : 0;
}

} // namespace

QDateTime SizeUtil::getDateWithSecondesSince1970(const QVariant& seconds)
{
    // Moves the moment eight hours back. For 0 the result is 1969-12-31 16:00 UTC, which
    // getTimeWithSecondesSince1970 shows at +8 hours as "1970-01-01 00:00:00".
    const double value = secondsOf(seconds) - kServerShiftSeconds;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(value * 1000)), QTimeZone::utc());
}

QString SizeUtil::getTimeWithSecondesSince1970(const QVariant& seconds)
{
    return getDateWithSecondesSince1970(seconds)
        .toTimeZone(QTimeZone(int(kServerShiftSeconds)))
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QTextDocument* AttributeStringUtil::attributedStringWithMultiArrayString(const QStringList& strings,
                                                                         const QList<QTextCharFormat>& arrayAttribute,
                                                                         QObject* parent)
{
    // Without a parent the caller owns the document. Strings beyond the end of the format list get
    // a default format; surplus formats are ignored.
    auto* joined = new QTextDocument(parent);
    QTextCursor cursor(joined);
    for (qsizetype i = 0; i < strings.size(); ++i)
        cursor.insertText(strings.at(i), i < arrayAttribute.size() ? arrayAttribute.at(i) : QTextCharFormat());
    return joined;
}

NSAttributedString AttributeStringUtil::attributedStringWithMultiArrayString(
    const QStringList& strings, const QList<NSAttributedString::Attributes>& arrayAttribute)
{
    NSAttributedString joined;
    for (qsizetype i = 0; i < strings.size(); ++i)
        joined.append(NSAttributedString(strings.at(i), arrayAttribute.value(i)));
    return joined;
}
