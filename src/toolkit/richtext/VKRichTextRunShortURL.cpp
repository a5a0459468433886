/*
 * Turns each web address in a string into a blank plus a short label, and makes two runs that both
 * carry the address. The work goes through rewrite: the pattern picks the tokens, one callback
 * builds the text shown and another the runs over it. The two callbacks must agree on the layout,
 * blank first and label right after it, as the ranges are worked out from fixed lengths.
 */
#include "toolkit/richtext/VKRichTextRunShortURL.h"

#include "toolkit/richtext/VKRichTextRunURL.h"

#include "toolkit/look/UIColorRGBA.h"
#include "ui/Style.h"
#include "ui/UIImage.h"

#include <QFontMetricsF>
#include <limits>

namespace {

// UTF-16 units of kDisplayText after its leading blank; if that text changes, this must change
// with it or the label run covers the wrong characters.
constexpr int kLabelLength = 4;

} // namespace

QString VKRichTextRunShortURL::pattern() { return VKRichTextRunURL::addressPattern(QStringLiteral("[ ]?")); }

qsizetype VKRichTextRunShortURL::addressEnd(QStringView token)
{
    qsizetype end = token.size();
    while (end > 0 && token.at(end - 1).isSpace())
        --end;
    const bool opensBracket = token.left(end).contains(QLatin1Char('('));
    const auto closesSentence = [opensBracket](QChar c) {
        return QStringView(u".,;:!?").contains(c) || (c == QLatin1Char(')') && !opensBracket);
    };
    while (end > 0 && closesSentence(token.at(end - 1)))
        --end;
    return end;
}

void VKRichTextRunShortURL::decorateToAttributedString(NSMutableAttributedString& string, NSRange range)
{
    // The blank stays clear because the icon is painted over it; the label is visible text.
    if (isDrawSelf())
        decorateWith(string, range, Style::clearColor(), true);
    else
        decorateWith(string, range, UIColorRGBA::colorWith255Red(0, 125, 220, 1), false);
}

void VKRichTextRunShortURL::drawRunWithRect(QPainter& painter, const QRectF& rect)
{
    if (hasImageNamed(text()))
        UIImage::imageNamed(text()).draw(painter, rect);
}

double VKRichTextRunShortURL::richTextRunGetAscent() const { return QFontMetricsF(font()).ascent(); }
double VKRichTextRunShortURL::richTextRunGetDescent() const { return -QFontMetricsF(font()).descent(); }
double VKRichTextRunShortURL::richTextRunGetWidth() const
{
    // The descent is negative, so 12 and -3 give 15, the height drawRect gives the box too.
    return richTextRunGetAscent() - richTextRunGetDescent();
}

QList<VKRichTextRunPtr> VKRichTextRunShortURL::runsForAttributedString(NSMutableAttributedString& string)
{
    return runsForAttributedString(string, std::numeric_limits<int>::max());
}

QList<VKRichTextRunPtr> VKRichTextRunShortURL::runsForAttributedString(NSMutableAttributedString& string,
                                                                      int decoratedBelow, bool runsPastDecoration)
{
    // The marks after the address are the sender's text: they follow the
    // label, with the blank after them. Without marks the blank after the
    // address goes with it.
    const auto display = [](const QString& token) {
        const QStringView after = QStringView(token).mid(addressEnd(token));
        QString shown = QString::fromUtf8(kDisplayText);
        if (!after.trimmed().isEmpty())
            shown += after;
        return std::optional<QString>(shown);
    };
    return rewrite(
        string, pattern(), display,
        [](const QString& token, int start, const QString&) {
            auto icon = std::make_shared<VKRichTextRunShortURL>();
            // With start 10 the icon takes 10 and the label 11 to 14; marks from 15 on belong to
            // neither run.
            icon->setRange(NSRange{start, 1});
            icon->setUrl(token);
            icon->setText(QString::fromLatin1(kIconName));
            icon->setDrawSelf(true);
            auto label = std::make_shared<VKRichTextRunShortURL>();
            label->setRange(NSRange{start + 1, kLabelLength});
            label->setText(QString::fromUtf8(kDisplayText).mid(1));
            label->setUrl(token);
            label->setDrawSelf(false);
            return QList<VKRichTextRunPtr>{icon, label};
        },
        decoratedBelow, runsPastDecoration);
}
