/*
 * Replaces each web address with a fixed display text and covers it with two runs that carry the
 * same address. The first character becomes the icon, which draws itself as an image, and the rest
 * becomes a coloured label drawn as ordinary text.
 */
#include "toolkit/VKRichTextRunShortURL.h"

#include "toolkit/VKRichTextRunURL.h"

#include "toolkit/UIColorRGBA.h"
#include "ui/Style.h"
#include "ui/UIImage.h"

#include <QFontMetricsF>
#include <limits>

namespace {

// The label's range relies on this: kDisplayText has to be one icon character plus this many more.
constexpr int kLabelLength = 4;

} // namespace

QString VKRichTextRunShortURL::pattern() { return VKRichTextRunURL::addressPattern(QStringLiteral("[ ]?")); }

void VKRichTextRunShortURL::decorateToAttributedString(NSMutableAttributedString& string, NSRange range)
{
    // The clear colour hides the character that the icon is drawn over.
    if (isDrawSelf())
        decorateWith(string, range, Style::clearColor(), true);
    else
        decorateWith(string, range, UIColorRGBA::colorWith255Red(0, 125, 220, 1), false);
}

void VKRichTextRunShortURL::drawRunWithRect(QPainter& painter, const QRectF& rect)
{
    // The text doubles as the image name, so a run whose text names no image draws nothing.
    if (hasImageNamed(text()))
        UIImage::imageNamed(text()).draw(painter, rect);
}

double VKRichTextRunShortURL::richTextRunGetAscent() const { return QFontMetricsF(font()).ascent(); }
// Negative below the baseline: with a font ascent of 12 and descent of 3 this returns -3, and the
// width becomes 12 - (-3) = 15, the font's full height.
double VKRichTextRunShortURL::richTextRunGetDescent() const { return -QFontMetricsF(font()).descent(); }
double VKRichTextRunShortURL::richTextRunGetWidth() const
{
    return richTextRunGetAscent() - richTextRunGetDescent();
}

QList<VKRichTextRunPtr> VKRichTextRunShortURL::runsForAttributedString(NSMutableAttributedString& string)
{
    return runsForAttributedString(string, std::numeric_limits<int>::max());
}

QList<VKRichTextRunPtr> VKRichTextRunShortURL::runsForAttributedString(NSMutableAttributedString& string,
                                                                      int decoratedBelow, bool runsPastDecoration)
{
    return rewrite(
        string, pattern(), [](const QString&) { return std::optional<QString>(QString::fromUtf8(kDisplayText)); },
        [](const QString& token, int start, const QString&) {
            auto icon = std::make_shared<VKRichTextRunShortURL>();
            // For an address now starting at 10, the icon takes 10 and the label 11 to 14.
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
