/*
 * Colours the ranges that runs cover and, for two kinds, supplies images. Each decoration calls
 * the base first, which stores the run and its font in the string, and then adds a foreground
 * colour or a placeholder with an attachment. The face kind paints on request from its text, while
 * the custom kind is measured later, through callbacks that the string carries.
 */
#include "toolkit/richtext/UIRichTextRunKinds.h"

#include "foundation/DebugLog.h"
#include "toolkit/look/UIColorRGBA.h"
#include "toolkit/richtext/CTRunDelegate.h"
#include "toolkit/richtext/FaceTable.h"
#include "toolkit/richtext/NSFaceTextAttachment.h"
#include "ui/Style.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

void setForeground(NSMutableAttributedString& string, const QColor& color, NSRange range)
{
    string.addAttribute(QString::fromLatin1(kForegroundColorAttributeName), color, range);
}

// Shared by addresses and topics, which therefore look alike.
QColor linkBlue() { return UIColorRGBA::colorWith255Red(0, 125, 220, 1); }

// The phone's stock brown (0.6, 0.4, 0.2).
QColor brown() { return UIColorRGBA::colorWith255Red(153, 102, 51, 1); }

} // namespace

void UIRichTextRunUrl::decorateToAttributedString(NSMutableAttributedString& string, NSRange range)
{
    UIRichTextRun::decorateToAttributedString(string, range);
    setForeground(string, linkBlue(), range);
}

void UIRichTextRunAt::decorateToAttributedString(NSMutableAttributedString& string, NSRange range)
{
    UIRichTextRun::decorateToAttributedString(string, range);
    setForeground(string, UIColorRGBA::colorWith255Red(255, 255, 255, 1), range);
}

void UIRichTextRunTopic::decorateToAttributedString(NSMutableAttributedString& string, NSRange range)
{
    UIRichTextRun::decorateToAttributedString(string, range);
    setForeground(string, linkBlue(), range);
}

void UIRichTextRunText::decorateToAttributedString(NSMutableAttributedString& string, NSRange range)
{
    UIRichTextRun::decorateToAttributedString(string, range);
    setForeground(string, UIColorRGBA::colorWith255Red(45, 45, 45, 1), range);
}

void UIRichTextRunFace::decorateToAttributedString(NSMutableAttributedString& string, NSRange range)
{
    UIRichTextRun::decorateToAttributedString(string, range);
    setForeground(string, brown(), range);
}

void UIRichTextRunFace::drawRunWithRect(QPainter& painter, const QRectF& rect)
{
    // The run's text is used directly as the image name; without such an image nothing is painted.
    if (UIImage::hasImageNamed(text()))
        UIImage::imageNamed(text()).draw(painter, rect);
}

const QHash<QString, QString>& UIRichTextRunFace::emojiStringDic() { return FaceTable::shared(); }

void UIRichTextRunCustom::decorateToAttributedString(NSMutableAttributedString& string, NSRange range)
{
    UIRichTextRun::decorateToAttributedString(string, range);
    // Weak, so that the callbacks stored in the string do not themselves keep the run alive; once
    // it is gone each metric answers 0.
    const std::weak_ptr<UIRichTextRun> weak = weak_from_this();
    auto metric = [weak](double (UIRichTextRunCustom::*get)() const) {
        return [weak, get] {
            // The cast holds because the weak pointer was taken from this very object, which is a
            // UIRichTextRunCustom.
            const auto run = std::static_pointer_cast<UIRichTextRunCustom>(weak.lock());
            return run ? ((*run).*get)() : 0.0;
        };
    };
    auto placeholder = std::make_shared<CTRunDelegate>(CTRunDelegate{
        metric(&UIRichTextRunCustom::richTextRunGetAscent), metric(&UIRichTextRunCustom::richTextRunGetDescent),
        metric(&UIRichTextRunCustom::richTextRunGetWidth)});
    string.addAttribute(QString::fromLatin1(kCTRunDelegateAttributeName), QVariant::fromValue(placeholder), range);
    auto attachment = std::make_shared<NSFaceTextAttachment>();
    attachment->setImage(UIImage::imageNamed(QStringLiteral("bye")));
    // Stored as the base pointer type, since a QVariant is read back by the exact type it was
    // given.
    string.addAttribute(QString::fromLatin1(kAttachmentAttributeName),
                        QVariant::fromValue(NSTextAttachmentPtr(attachment)), range);
}

void UIRichTextRunCustom::richTextRunDealloc() {}

double UIRichTextRunCustom::richTextRunGetAscent() const
{
    // Measures with the run's own font, which decorating does not set; until setFont is called
    // that is a default QFont.
    ZQLog(QStringLiteral("custom run %1").arg(text()));
    return QFontMetricsF(font()).ascent();
}

// The phone reports the descender as a negative value below the baseline.
double UIRichTextRunCustom::richTextRunGetDescent() const { return -QFontMetricsF(font()).descent(); }

double UIRichTextRunCustom::richTextRunGetWidth() const
{
    // The descent is negative, so subtracting it adds: an ascent of 15 and a descent of -4 give a
    // width of 19.
    const double width = richTextRunGetAscent() - richTextRunGetDescent();
    ZQLog(QStringLiteral("richTextRunGetWidth:%1").arg(width, 0, 'f', 6));
    return width;
}
