/*
 * Base of the objects that stand for a matched stretch of rich text. rewrite() replaces the
 * matches through RichTextPattern, has the caller's callback make the runs for each one, and then
 * either decorates a run or only gives it a font. Decorating stores the run in the string as an
 * attribute, so the string shares its ownership. The default drawing does nothing and the default
 * metrics are 0.
 */
#include "toolkit/VKRichTextRun.h"

#include "toolkit/CTRunDelegate.h"
#include "toolkit/RichTextPattern.h"

VKRichTextRun::~VKRichTextRun() = default;

void VKRichTextRun::decorateToAttributedString(NSMutableAttributedString& string, NSRange range)
{
    // shared_from_this() needs a run that a shared_ptr already owns, so runs have to be created
    // with make_shared.
    string.addAttribute(QString::fromLatin1(kVKRichTextRunSelfAttributedName),
                        QVariant::fromValue(VKRichTextRunPtr(shared_from_this())), range);
    takeStartFont(string);
}

// Reads the font at index 0 of the whole string, not at the run's own range. An empty string, or
// one with no font there, leaves font_ as it was.
void VKRichTextRun::takeStartFont(const NSMutableAttributedString& string)
{
    if (!string.isEmpty()) {
        if (const std::optional<QFont> font = NSAttributedString::fontOf(string.attributesAt(0)))
            font_ = *font;
    }
}

void VKRichTextRun::drawRunWithRect(QPainter&, const QRectF&) {}

void VKRichTextRun::richTextRunDealloc() {}
double VKRichTextRun::richTextRunGetAscent() const { return 0; }
double VKRichTextRun::richTextRunGetDescent() const { return 0; }
double VKRichTextRun::richTextRunGetWidth() const { return 0; }

void VKRichTextRun::addPlaceholder(NSMutableAttributedString& string, NSRange range)
{
    // The placeholder asks the run without keeping it alive.
    const std::weak_ptr<VKRichTextRun> weak = weak_from_this();
    // Wraps a getter so that the run is looked up at each call; once the run is gone the box
    // measures 0.
    auto metric = [weak](double (VKRichTextRun::*get)() const) {
        return [weak, get] {
            const VKRichTextRunPtr run = weak.lock();
            return run ? ((*run).*get)() : 0.0;
        };
    };
    auto placeholder = std::make_shared<CTRunDelegate>(
        CTRunDelegate{metric(&VKRichTextRun::richTextRunGetAscent), metric(&VKRichTextRun::richTextRunGetDescent),
                      metric(&VKRichTextRun::richTextRunGetWidth)});
    string.addAttribute(QString::fromLatin1(kCTRunDelegateAttributeName), QVariant::fromValue(placeholder), range);
}

void VKRichTextRun::setForeground(NSMutableAttributedString& string, const QColor& color, NSRange range)
{
    string.addAttribute(QString::fromLatin1(kForegroundColorAttributeName), color, range);
}

QList<VKRichTextRunPtr> VKRichTextRun::rewrite(NSMutableAttributedString& string, const QString& pattern,
                                               const Display& display, const MakeRuns& makeRuns, int decoratedBelow)
{
    QList<VKRichTextRunPtr> runs;
    RichTextPattern::rewrite(string, pattern, display,
                             [&](const QRegularExpressionMatch&, const QString& token, int start, const QString& shown) {
                                 for (const VKRichTextRunPtr& run : makeRuns(token, start, shown)) {
                                     // Only the start of the run counts: with a limit of 20, a run
                                     // over 18 to 24 is decorated whole, while one starting at 20
                                     // just takes its font.
                                     if (run->range().location < decoratedBelow)
                                         run->decorateToAttributedString(string, run->range());
                                     else
                                         run->takeStartFont(string);
                                     runs.append(run);
                                 }
                             });
    return runs;
}
