/*
 * Gives a run its default behaviour: it attaches itself and a 16-point font to a range, and paints
 * nothing.
 */
#include "toolkit/richtext/UIRichTextRun.h"

#include "ui/Style.h"

namespace {
constexpr double kRunFontSize = 16;
}

UIRichTextRun::~UIRichTextRun() = default;

void UIRichTextRun::decorateToAttributedString(NSMutableAttributedString& string, NSRange range)
{
    // The run must already be owned by a shared pointer.
    string.addAttribute(QString::fromLatin1(kCTRunRichTextAttributedName),
                        QVariant::fromValue(UIRichTextRunPtr(shared_from_this())), range);
    string.addAttribute(QString::fromLatin1(kFontAttributeName), Style::systemFont(kRunFontSize), range);
}

void UIRichTextRun::drawRunWithRect(QPainter&, const QRectF&) {}
