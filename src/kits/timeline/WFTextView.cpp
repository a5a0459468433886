/*
 * Prepares one timeline text, draws it in coloured runs with emoticon images, and turns taps into
 * delegate calls. setOldString finds the emoticons, collects the spans to colour and drops the
 * cached layout; textLayout rebuilds the lines on demand, and measuring, drawing and hit-testing
 * all read them. A tap goes to the detail jump if that is enabled, else to the span under it, else
 * to the whole text. Font, colour and spans should be set before the text, because their setters
 * only store the value.
 */
#include "kits/timeline/WFTextView.h"

#include "foundation/Dispatch.h"
#include "kits/timeline/ILRegularExpressionManager.h"
#include "kits/timeline/TimelineStyle.h"
#include "kits/timeline/WFHudView.h"
#include "records/WXClickModel.h"
#include "ui/UIImage.h"
#include "ui/UILongPressGestureRecognizer.h"
#include "ui/UITapGestureRecognizer.h"

#include <QPainter>
#include <limits>

namespace {

// The first line's baseline; line i is drawn pitch() * i points below it.
constexpr qreal kFirstBaseline = 14;
constexpr qreal kEmoticonSide = 14;

QColor tintOverlay() { return QColor::fromRgbF(0, 0, 0, 0.08); }

} // namespace

// The default bodies do nothing, so a delegate overrides only the reports it needs.
void WFCoretextDelegate::clickWFCoretext(const std::shared_ptr<WXClickModel>&, qint64) {}
void WFCoretextDelegate::longClickWFCoretext(const std::shared_ptr<WXClickModel>&, qint64) {}
bool WFCoretextDelegate::offersJumpToDetailControl() const { return false; }
void WFCoretextDelegate::jumpToDetailControl() {}

WFTextView::WFTextView(const QRectF& frame, QWidget* parent)
    : UIView(frame, parent)
{
    setBackgroundColor(Qt::transparent);
    setUserInteractionEnabled(true);
    addGestureRecognizer(new UITapGestureRecognizer(this, [this](UIGestureRecognizer* r) { tapMyself(r); }));
    addGestureRecognizer(
        new UILongPressGestureRecognizer(this, [this](UIGestureRecognizer* r) { longPressMyself(r); }));
}

WFTextView::~WFTextView() = default;

// Call this again after changing the spans or the font size: colouring and the layout font are
// renewed only here, while line spacing follows the current textFont_ at once.
void WFTextView::setOldString(const QString& oldString, const QString& newString)
{
    oldString_ = oldString;
    newString_ = newString;
    cookEmotionString();
    if (isDraw_)
        setNeedsDisplay();
}

void WFTextView::cookEmotionString()
{
    // The two lists run in parallel: the emoticon at placeholders_[k] has the image number
    // emotionNames_[k], and drawRect relies on that pairing.
    const auto emoticons = ILRegularExpressionManager::emoticonsOf(oldString_, newString_);
    emotionNames_ = emoticons.numbers;
    placeholders_ = emoticons.placeholders;
    // Null and empty differ: a null text skips layout and drawing and counts as no lines, while an
    // empty one still goes through the layout.
    hasText_ = !newString_.isNull();
    font_ = TimelineTextLayout::helvetica(textFont_);
    if (!textColor_)
        textColor_ = TimelineStyle::hex("#1cbf9b");
    coloured_.clear();
    if (attributedData_) {
        for (const QVariant& entry : *attributedData_) {
            const auto span = ILRegularExpressionManager::readSpanEntry(entry);
            // Only spans wholly inside the text are coloured; in a text of 10 characters, a span
            // at 8 of length 3 ends at 11 and is left out.
            if (span && span->first.location >= 0 && span->first.length >= 0 &&
                span->first.end() <= newString_.size())
                coloured_.append(span->first);
        }
    }
    // The text, font or placeholders may have changed at an unchanged width, which textLayout
    // could not notice by itself.
    layout_.reset();
}

// Lays the text out at the current frame width and keeps the result until the width changes or
// setOldString resets it. The returned reference points into that cache, so don't hold it across
// either event.
const TimelineTextLayout& WFTextView::textLayout() const
{
    const qreal width = frame().width();
    if (!layout_ || layoutWidth_ != width) {
        layout_ = hasText_ ? TimelineTextLayout::layout(newString_, font_, placeholders_, width)
                           : TimelineTextLayout();
        layoutWidth_ = width;
    }
    return *layout_;
}

int WFTextView::getTextLines() const
{
    return textLayout().lineCount();
}

float WFTextView::getTextHeightWithGap(int gap) const
{
    // With 10 lines, textFont_ 14 and gap 5, a folded text measures 8 * 19 = 152 and an unfolded
    // one 190. A gap of 5 matches the pitch used for drawing.
    const int lines = getTextLines();
    return float(isFold_ ? qMin(lines, kFoldLines) : lines) * float(textFont_ + gap);
}

float WFTextView::getTextHeight() const
{
    return getTextHeightWithGap(5);
}

std::optional<UIImage> WFTextView::getEmotionForKey(const QString& number)
{
    const QString name = QStringLiteral("%1.png").arg(number);
    if (!UIImage::hasImageNamed(name))
        return std::nullopt;
    return UIImage::imageNamed(name);
}

void WFTextView::drawRect(QPainter& painter, const QRectF& rect)
{
    UIView::drawRect(painter, rect);
    if (!hasText_)
        return;
    const TimelineTextLayout& layout = textLayout();
    const QColor plain = TimelineStyle::hex("#3e3a39");
    // Picks the colour by character index. Reading textColor_ is valid here because
    // cookEmotionString gives it a value before it fills coloured_.
    const auto colourAt = [&](int index) {
        for (const NSRange& range : coloured_) {
            if (index >= range.location && index < range.end())
                return *textColor_;
        }
        return plain;
    };
    painter.save();
    painter.setFont(font_);
    int drawn = 0;
    // Goes through all lines even when folded; folding affects the measured height and the tap
    // highlight, not this loop.
    for (int i = 0; i < layout.lineCount(); ++i) {
        const auto& line = layout.lines().at(i);
        const qreal baseline = kFirstBaseline + i * pitch();
        // One run per colour, emoticons on their own.
        int runStart = line.start;
        const int lineEnd = line.start + line.length;
        // Splits the line where the colour changes, at emoticons and at line breaks. Each run asks
        // the layout for its own x, so positions don't depend on the widths of runs drawn before
        // it.
        while (runStart < lineEnd) {
            const QChar c = newString_.at(runStart);
            // Line separators have no glyph to draw but still count as characters, so the index
            // must step over them.
            if (c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029)) {
                ++runStart;
                continue;
            }
            const qreal x = layout.offsetForIndex(i, runStart);
            if (layout.isPlaceholder(runStart)) {
                const int k = int(placeholders_.indexOf(runStart));
                const auto image = k >= 0 && k < emotionNames_.size() ? getEmotionForKey(emotionNames_.at(k))
                                                                     : std::nullopt;
                // The image hangs 3 points below the baseline: on the first line, with baseline
                // 14, it covers y 3 to 17. A missing image leaves the gap blank.
                if (image)
                    image->draw(painter, QRectF(x + 2, baseline + 3 - kEmoticonSide, kEmoticonSide, kEmoticonSide));
                ++runStart;
                continue;
            }
            const QColor colour = colourAt(runStart);
            int runEnd = runStart + 1;
            while (runEnd < lineEnd && !layout.isPlaceholder(runEnd) && colourAt(runEnd) == colour) {
                const QChar n = newString_.at(runEnd);
                if (n == u'\n' || n == u'\r' || n == QChar(0x2028) || n == QChar(0x2029))
                    break;
                ++runEnd;
            }
            painter.setPen(colour);
            painter.drawText(QPointF(x, baseline), newString_.mid(runStart, runEnd - runStart));
            runStart = runEnd;
        }
        drawn += line.length;
        // Records how many characters the first eight lines hold, for example 160 for eight lines
        // of 20, so that judgeIndexInSelectedRange can cut a highlight at the fold.
        if (i + 1 == kFoldLines)
            limitCharIndex_ = drawn;
    }
    painter.restore();
}

void WFTextView::tapMyself(UIGestureRecognizer* recognizer)
{
    manageGesture(recognizer->locationInView(this), 1);
}

void WFTextView::longPressMyself(UIGestureRecognizer*)
{
    // Long presses stay inert: the rows do not act on them.
}

void WFTextView::manageGesture(const QPointF& point, int kind)
{
    // The jump takes precedence over spans and whole-text taps, whatever the point or kind.
    if (canJumpDetal_) {
        jumpToDetail();
        return;
    }
    const TimelineTextLayout& layout = textLayout();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const auto& line = layout.lines().at(i);
        // The box ends with the line's own text, so a tap to the right of a short line hits no
        // span and falls through to the whole-text handling. With textFont_ 12 the third line's
        // box starts at y 34.
        const QRectF box(0, i * pitch(), line.width, line.ascent + line.descent);
        if (!box.contains(point))
            continue;
        // A span hit has already drawn its highlight and told the delegate. What remains is to
        // clear the highlight after kHighlightMs, and the return keeps the whole-text click from
        // firing as well.
        if (judgeIndexInSelectedRange(layout.indexForOffset(i, point.x()), i)) {
            Dispatch::after(kHighlightMs, this, [this] {
                for (UIView* view : std::as_const(selectionsViews_))
                    view->removeFromSuperview();
                selectionsViews_.clear();
            });
            return;
        }
    }
    if (!canClickAll_)
        return;
    if (kind == 1)
        clickAllContext();
    else
        longClickAllContext();
}

bool WFTextView::judgeIndexInSelectedRange(qint64 index, int)
{
    if (!attributedData_)
        return false;
    for (const QVariant& entry : *attributedData_) {
        const auto span = ILRegularExpressionManager::readSpanEntry(entry);
        if (!span)
            continue;
        NSRange range = span->first;
        // Both ends count, so a span at 3 of length 4 accepts indices 3 to 7. The first matching
        // entry wins and ends the search.
        if (!(range.location <= index && index <= range.end()))
            continue;
        // Shortens only the highlight of a span that crosses the fold: location 150, length 30 and
        // a limit of 160 leave length 10. The delegate still gets the span's full item.
        if (isFold_ && range.location < limitCharIndex_ && limitCharIndex_ < range.end())
            range.length = int(limitCharIndex_) - range.location;
        drawViewFromRects(getSelectedCGRectWithClickRange(range));
        if (auto* delegate = delegate_.get())
            delegate->clickWFCoretext(span->second, replyIndex_);
        return true;
    }
    return false;
}

// Gives one rectangle for each line the range touches, so a span that wraps gets a separate
// highlight on each of its lines.
QList<QRectF> WFTextView::getSelectedCGRectWithClickRange(const NSRange& range) const
{
    QList<QRectF> rects;
    const TimelineTextLayout& layout = textLayout();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const auto& line = layout.lines().at(i);
        const auto overlap = rangeIntersection(NSRange{line.start, line.length}, range);
        if (overlap.second == 0)
            continue;
        const qreal from = layout.offsetForIndex(i, int(overlap.first));
        const qreal to = layout.offsetForIndex(i, int(overlap.first + overlap.second));
        rects.append(QRectF(from, i * pitch(), to - from, line.ascent + line.descent + 2));
    }
    return rects;
}

// Ranges are half-open: 0 to 10 and 6 to 16 give location 6, length 4, while ranges that merely
// touch count as no overlap. Callers should test the length, not the location.
std::pair<qint64, qint64> WFTextView::rangeIntersection(const NSRange& first, const NSRange& second)
{
    const qint64 from = qMax(first.location, second.location);
    const qint64 to = qMin(first.end(), second.end());
    if (to <= from)
        return {std::numeric_limits<qint64>::max(), 0};
    return {from, to - from};
}

void WFTextView::drawViewFromRects(const QList<QRectF>& rects)
{
    for (const QRectF& rect : rects) {
        auto* view = new UIView(rect);
        view->setBackgroundColor(tintOverlay());
        // The highlight must not take touches, since it lies on top of the text that handles them.
        view->setUserInteractionEnabled(false);
        addSubview(view);
        selectionsViews_.append(view);
    }
}

void WFTextView::addWholeTextOverlay()
{
    auto* overlay = new UIView(QRectF(0, 0, frame().width(), frame().height()));
    // Both removal paths find this overlay by its tag; it is not listed in selectionsViews_.
    overlay->setTag(kWholeTextOverlayTag);
    overlay->setBackgroundColor(tintOverlay());
    overlay->setUserInteractionEnabled(false);
    addSubview(overlay);
}

void WFTextView::clickAllContext()
{
    addWholeTextOverlay();
    if (auto* delegate = delegate_.get())
        delegate->clickWFCoretext(std::make_shared<WXClickModel>(), replyIndex_);
    Dispatch::after(kHighlightMs, this, [this] {
        if (UIView* view = viewWithTag(kWholeTextOverlayTag))
            view->removeFromSuperview();
    });
}

void WFTextView::longClickAllContext()
{
    // Unlike a tap, this starts no timer: the overlay stays until removeLongClickArea is called.
    addWholeTextOverlay();
    if (auto* delegate = delegate_.get())
        delegate->longClickWFCoretext(nullptr, replyIndex_);
}

void WFTextView::removeLongClickArea()
{
    if (UIView* view = viewWithTag(kWholeTextOverlayTag))
        view->removeFromSuperview();
    WFHudView::showMsg(QStringLiteral("复制成功"));
}

void WFTextView::jumpToDetail()
{
    if (auto* delegate = delegate_.get(); delegate && delegate->offersJumpToDetailControl())
        delegate->jumpToDetailControl();
}
