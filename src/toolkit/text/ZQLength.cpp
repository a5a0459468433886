#include "toolkit/text/ZQLength.h"

#include "toolkit/data/NSDictionaryGetValue.h"
#include "ui/UITextField.h"

#include <QRegularExpression>

#include <QTextBoundaryFinder>
#include <limits>

namespace {

// The leading integer of the text (blanks, a sign, digits) grouped by
// thousands with "," whatever the system's locale, digit by digit, so an
// amount past the 64-bit range keeps every digit. No digit reads as "0".
QString groupedLeadingInteger(const QString& text)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?)0*([0-9]*)"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = leading.match(text);
    const QStringView digits = m.capturedView(2);
    if (digits.isEmpty())
        return QStringLiteral("0");
    QString out = m.capturedView(1) == u"-" ? QStringLiteral("-") : QString();
    for (qsizetype k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0)
            out += u',';
        out += digits.at(k);
    }
    return out;
}


constexpr ushort kAsciiEnd = 128;
const QChar kPoint = u'.';
const QChar kComma = u',';

qint64 unitWeight(QChar unit)
{
    return unit.unicode() < kAsciiEnd ? 1 : 2;
}

// The finder's next grapheme boundary, passing over one it reports inside a
// surrogate pair (Qt does so after some Indic signs, e.g. U+0D3D before an
// emoji): a cut there would leave half a character in the text.
qsizetype nextWholeBoundary(QTextBoundaryFinder& finder, const QString& text)
{
    qsizetype next = finder.toNextBoundary();
    while (next > 0 && next < text.size() && text.at(next - 1).isHighSurrogate() && text.at(next).isLowSurrogate())
        next = finder.toNextBoundary();
    return next;
}

// The longest prefix of whole grapheme clusters whose cost stays within
// `budget`, the cost of a cluster being the sum of its units' costs.
template <typename Cost>
QString prefixWithin(const QString& text, qint64 budget, Cost cost)
{
    if (budget <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype kept = 0;
    qint64 spent = 0;
    qsizetype next = nextWholeBoundary(finder, text);
    while (next > kept) {
        qint64 clusterCost = 0;
        for (qsizetype i = kept; i < next; ++i)
            clusterCost += cost(text.at(i));
        if (spent + clusterCost > budget)
            break;
        spent += clusterCost;
        kept = next;
        next = nextWholeBoundary(finder, text);
    }
    return text.left(kept);
}

} // namespace

QStringList ZQLength::asciiLengthOfString(const QString& text)
{
    qulonglong ascii = 0;
    qulonglong other = 0;
    for (const QChar unit : text) {
        if (unitWeight(unit) == 1)
            ++ascii;
        else
            ++other;
    }
    return {QString::number(ascii), QString::number(other)};
}

qint64 ZQLength::weightedLength(const QString& text)
{
    qint64 weight = 0;
    for (const QChar unit : text)
        weight += unitWeight(unit);
    return weight;
}

QString ZQLength::prefixWithinWeight(const QString& text, qint64 limit)
{
    if (weightedLength(text) <= limit)
        return text;
    return prefixWithin(text, limit, unitWeight);
}

QString ZQLength::prefixWithinUnits(const QString& text, qint64 units)
{
    if (text.size() <= units)
        return text;
    return prefixWithin(text, units, [](QChar) { return qint64(1); });
}

void ZQLength::decimalLimit(int limit, qint64 thelength, UITextField* textField, const QString& string)
{
    if (!textField)
        return;
    const qint64 length = string.size();
    if (length == 0)
        return;
    if (length == 1 && string == QString(kPoint)) {
        // A point cannot start an amount.
        textField->setText(QString());
        return;
    }
    if (length == 2 && string.at(0) == u'0' && string.at(1) != kPoint) {
        // After a leading zero only a point may follow.
        textField->setText(QStringLiteral("0"));
        return;
    }
    const QChar last = string.back();
    const QString head = string.left(length - 1);
    const qsizetype point = head.indexOf(kPoint);
    if (point < 0) {
        if (last == kPoint)
            return;   // the first point is accepted
        const qint64 integerDigits = thelength - limit;
        if (integerDigits >= 0 && length > integerDigits)
            textField->setText(prefixWithinUnits(string, integerDigits));
        return;
    }
    if (last == kPoint) {
        textField->setText(head);   // a second point is dropped
        return;
    }
    const qint64 withFraction = point + 1 + qint64(limit);
    if (withFraction < length)
        textField->setText(prefixWithinUnits(string, withFraction));
    else if (length > thelength + 1)
        textField->setText(prefixWithinUnits(string, thelength + 1));
}

QString ZQLength::changeStr(const QString& text)
{
    QString plain = text;
    plain.remove(kComma);
    const qsizetype point = plain.indexOf(kPoint);
    const QString fraction = point >= 0 ? plain.mid(point) : QString();
    const QString integer = point >= 0 ? plain.left(point) : plain;
    if (integer.isEmpty())
        return fraction;
    return groupedLeadingInteger(integer) + fraction;
}

std::optional<QString> ZQLength::limitedText(const QString& text, const QString& limitCount,
                                             bool composingChinese)
{
    if (composingChinese)
        return std::nullopt;
    const qint64 limit = NSDictionaryGetValue::leadingInteger(limitCount);
    if (weightedLength(text) <= limit)
        return std::nullopt;
    return prefixWithinWeight(text, limit);
}
