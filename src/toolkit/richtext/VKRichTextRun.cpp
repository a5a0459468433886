/*
 * Carries the shared work of the chat runs: storing a run in the string, giving it a font,
 * measuring its placeholder and rewriting tokens. A kind's rewrite turns a token into display
 * text, asks for its runs, and then either decorates with each run or only gives it the text's
 * starting font. Runs must be owned by shared pointers before they decorate, because the string
 * and the placeholder callbacks refer to them through that ownership.
 */
#include "toolkit/richtext/VKRichTextRun.h"

#include "toolkit/richtext/CTRunDelegate.h"
#include "toolkit/richtext/RichTextPattern.h"
#include "ui/UIImage.h"

#include <QSet>

VKRichTextRun::~VKRichTextRun() = default;

void VKRichTextRun::decorateToAttributedString(NSMutableAttributedString& string, NSRange range)
{
    string.addAttribute(QString::fromLatin1(kVKRichTextRunSelfAttributedName),
                        QVariant::fromValue(VKRichTextRunPtr(shared_from_this())), range);
    takeStartFont(string);
}

void VKRichTextRun::takeStartFont(const NSMutableAttributedString& string)
{
    // NSAttributedString::fontOf's reading, without making the name anew for
    // every run of a long text.
    static const QString kFont = QString::fromLatin1(kFontAttributeName);
    // An empty text has no character 0 to ask.
    if (!string.isEmpty()) {
        const QVariant font = string.attribute(kFont, 0);
        // Without a QFont at the start, the run keeps the font it had.
        if (font.metaType() == QMetaType::fromType<QFont>())
            font_ = font.value<QFont>();
    }
}

void VKRichTextRun::drawRunWithRect(QPainter&, const QRectF&) {}

void VKRichTextRun::richTextRunDealloc() {}
double VKRichTextRun::richTextRunGetAscent() const { return 0; }
double VKRichTextRun::richTextRunGetDescent() const { return 0; }
double VKRichTextRun::richTextRunGetWidth() const { return 0; }

CTRunDelegatePtr VKRichTextRun::makePlaceholder()
{
    // The placeholder asks the run without keeping it alive.
    const std::weak_ptr<VKRichTextRun> weak = weak_from_this();
    // Calling through a member pointer still dispatches virtually, so a kind's overrides supply
    // the metrics although the base class is named here.
    auto metric = [weak](double (VKRichTextRun::*get)() const) {
        return [weak, get] {
            // Holds the run for the length of the call; a run that is gone measures 0.
            const VKRichTextRunPtr run = weak.lock();
            return run ? ((*run).*get)() : 0.0;
        };
    };
    return std::make_shared<CTRunDelegate>(
        CTRunDelegate{metric(&VKRichTextRun::richTextRunGetAscent), metric(&VKRichTextRun::richTextRunGetDescent),
                      metric(&VKRichTextRun::richTextRunGetWidth)});
}

void VKRichTextRun::addPlaceholder(NSMutableAttributedString& string, NSRange range)
{
    string.addAttribute(QString::fromLatin1(kCTRunDelegateAttributeName), QVariant::fromValue(makePlaceholder()),
                        range);
}

void VKRichTextRun::decorateWith(NSMutableAttributedString& string, NSRange range, const QColor& foreground,
                                 bool placeholder)
{
    static const QString kRun = QString::fromLatin1(kVKRichTextRunSelfAttributedName);
    static const QString kForeground = QString::fromLatin1(kForegroundColorAttributeName);
    static const QString kPlaceholder = QString::fromLatin1(kCTRunDelegateAttributeName);
    // The base font step is left to takeStartFont below, as it changes the run and not the string.
    NSAttributedString::Attributes attributes{{kRun, QVariant::fromValue(VKRichTextRunPtr(shared_from_this()))},
                                              {kForeground, foreground}};
    if (placeholder)
        attributes.insert(kPlaceholder, QVariant::fromValue(makePlaceholder()));
    string.addAttributes(attributes, range);
    takeStartFont(string);
}

bool VKRichTextRun::hasImageNamed(const QString& name)
{
    // Thread-local, so no lock is needed. Only names that were found are kept; a missing one is
    // asked for again on the next call.
    thread_local QSet<QString> found;
    if (found.contains(name))
        return true;
    if (!UIImage::hasImageNamed(name))
        return false;
    found.insert(name);
    return true;
}

void VKRichTextRun::setForeground(NSMutableAttributedString& string, const QColor& color, NSRange range)
{
    string.addAttribute(QString::fromLatin1(kForegroundColorAttributeName), color, range);
}

QList<VKRichTextRunPtr> VKRichTextRun::rewrite(NSMutableAttributedString& string, const QString& pattern,
                                               const Display& display, const MakeRuns& makeRuns, int decoratedBelow,
                                               bool runsPastDecoration)
{
    QList<VKRichTextRunPtr> runs;
    RichTextPattern::rewrite(string, pattern, display,
                             [&](const QRegularExpressionMatch&, const QString& token, int start, const QString& shown) {
                                 // The token has its display text by now; only the making of runs
                                 // is skipped.
                                 if (!runsPastDecoration && start >= decoratedBelow)
                                     return;
                                 for (const VKRichTextRunPtr& run : makeRuns(token, start, shown)) {
                                     // Decided by where a run starts. With a limit of 10, a run at
                                     // 8 of length 5 is decorated over its full range, while one
                                     // at 10 only takes the font. A token may yield several runs,
                                     // so each is tested by itself.
                                     if (run->range().location < decoratedBelow)
                                         run->decorateToAttributedString(string, run->range());
                                     else
                                         run->takeStartFont(string);
                                     runs.append(run);
                                 }
                             },
                             decoratedBelow);
    return runs;
}
