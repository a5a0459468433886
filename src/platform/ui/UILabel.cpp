#include "ui/UILabel.h"

#include <QFontMetricsF>

#include "ui/Style.h"
#include "ui/TextMeasureShown.h"

#include <QPainter>

namespace {

constexpr qreal kDefaultFontSize = 17;

// Where a layout drawn from `top` goes so that its glyphs stay inside
// `rect`: unmoved when they fit there already, else moved the least that
// brings them in, or centred when they are taller than `rect`.
qreal glyphsInside(const TextMeasure::Layout& layout, const QRectF& rect, qreal top)
{
    auto [inkTop, inkBottom] = TextMeasureShown::inkExtent(layout);
    if (inkBottom <= inkTop) return top;
    if (inkBottom - inkTop > rect.height()) return rect.center().y() - (inkTop + inkBottom) / 2;
    if (top + inkTop < rect.top()) return rect.top() - inkTop;
    if (top + inkBottom > rect.bottom()) return rect.bottom() - inkBottom;
    return top;
}

} // namespace

UILabel::UILabel(QWidget* parent) : UIView(parent) { init(); }

UILabel::UILabel(const QRectF& frame, QWidget* parent) : UIView(frame, parent) { init(); }

UILabel::~UILabel() = default;

void UILabel::init()
{
    font_ = Style::systemFont(kDefaultFontSize);
    textColor_ = Style::blackColor();
    setUserInteractionEnabled(false);
    setContentMode(ContentMode::Redraw);
}

QString UILabel::text() const { return attributed_ ? attributed_->string() : text_; }

void UILabel::setText(const QString& text)
{
    attributed_.reset();
    text_ = text;
    update();
}

NSAttributedString UILabel::attributedText() const
{
    if (attributed_) return *attributed_;
    NSAttributedString::Attributes attrs;
    attrs.insert(QString::fromLatin1(kFontAttributeName), font_);
    attrs.insert(QString::fromLatin1(kForegroundColorAttributeName), textColor_);
    return NSAttributedString(text_, attrs);
}

bool UILabel::hasAttributedText() const { return attributed_.has_value(); }

void UILabel::setAttributedText(const NSAttributedString& text)
{
    attributed_ = text;
    text_ = text.string();
    update();
}

QFont UILabel::font() const { return font_; }

void UILabel::setFont(const QFont& font)
{
    font_ = font;
    update();
}

QColor UILabel::textColor() const { return textColor_; }

void UILabel::setTextColor(const QColor& color)
{
    textColor_ = color;
    update();
}

QColor UILabel::highlightedTextColor() const { return highlightedTextColor_; }

void UILabel::setHighlightedTextColor(const QColor& color)
{
    highlightedTextColor_ = color;
    update();
}

bool UILabel::isHighlighted() const { return highlighted_; }

void UILabel::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    update();
}

bool UILabel::isEnabled() const { return enabled_; }

void UILabel::setEnabled(bool enabled)
{
    enabled_ = enabled;
    update();
}

NSTextAlignment UILabel::textAlignment() const { return alignment_; }

void UILabel::setTextAlignment(NSTextAlignment alignment)
{
    alignment_ = alignment;
    update();
}

int UILabel::numberOfLines() const { return numberOfLines_; }

void UILabel::setNumberOfLines(int lines)
{
    numberOfLines_ = qMax(0, lines);
    update();
}

NSLineBreakMode UILabel::lineBreakMode() const { return lineBreakMode_; }

void UILabel::setLineBreakMode(NSLineBreakMode mode)
{
    lineBreakMode_ = mode;
    update();
}

NSAttributedString UILabel::content() const
{
    const NSAttributedString whole = attributed_ ? *attributed_ : NSAttributedString(text_);
    // Without a line limit every line would be laid out: a service's text
    // of a book's length would freeze the screen for seconds.
    if (numberOfLines_ == 0) return TextMeasureShown::excerpt(whole, TextMeasureShown::kUnlimitedLabelLimit);
    return whole;
}

TextMeasure::Options UILabel::layoutOptions(qreal width, qreal height, int numberOfLines) const
{
    TextMeasure::Options options;
    options.maxWidth = width;
    options.maxHeight = height;
    options.numberOfLines = numberOfLines;
    options.lineBreakMode = lineBreakMode_;
    options.alignment = alignment_;
    return options;
}

QSizeF UILabel::sizeThatFits(const QSizeF& size) const
{
    return TextMeasure::layout(content(), font_, layoutOptions(size.width(), 0, numberOfLines_)).size;
}

QRectF UILabel::textRectForBounds(const QRectF& bounds, int numberOfLines) const
{
    const QSizeF needed = TextMeasure::layout(content(), font_,
                                              layoutOptions(bounds.width(), bounds.height(), numberOfLines))
                              .size;
    const qreal h = qMin(needed.height(), bounds.height());
    return QRectF(bounds.x(), bounds.y() + (bounds.height() - h) / 2, bounds.width(), h);
}

void UILabel::drawRect(QPainter& painter, const QRectF& rect)
{
    Q_UNUSED(rect)
    drawTextInRect(painter, bounds());
}

void UILabel::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    adjustsFontSize_ = adjusts;
    update();
}

void UILabel::setMinimumScaleFactor(qreal factor)
{
    minimumScaleFactor_ = factor;
    update();
}

void UILabel::setMinimumFontSize(qreal size)
{
    minimumFontSize_ = size;
    update();
}

QFont UILabel::displayFont() const
{
    const qreal width = bounds().width();
    if (!adjustsFontSize_ || attributed_ || numberOfLines_ != 1 || width <= 0 || text_.isEmpty())
        return font_;
    // Fonts are sized in whole pixels (a point is a pixel here) or in points.
    const bool pixels = font_.pixelSize() > 0;
    const qreal size = pixels ? font_.pixelSize() : font_.pointSizeF();
    qreal lowest = size;
    if (minimumScaleFactor_ > 0 && minimumScaleFactor_ < 1)
        lowest = size * minimumScaleFactor_;
    else if (minimumFontSize_ > 0)
        lowest = qMin(size, minimumFontSize_);
    if (pixels)
        lowest = qMax<qreal>(1, qRound(lowest));
    QFont fitted = font_;
    const auto resize = [&fitted, pixels](qreal to) {
        if (pixels)
            fitted.setPixelSize(qRound(to));
        else
            fitted.setPointSizeF(to);
    };
    // The fit is measured on the start an outside text is cut to, far more
    // than one line shows at the sizes a label shrinks to: measuring a
    // service's whole text once per size and again at every paint froze the
    // screen, and megabytes of it measure past what a width can hold and
    // come out as fitting.
    const QString measured = TextMeasureShown::excerpt(text_);
    // Down to the floor; the floor itself when nothing fits.
    const qreal step = pixels ? 1 : 0.5;
    for (qreal candidate = size; candidate > lowest; candidate -= step) {
        resize(candidate);
        if (QFontMetricsF(fitted).horizontalAdvance(measured) <= width)
            return fitted;
    }
    resize(lowest);
    return fitted;
}

void UILabel::drawTextInRect(QPainter& painter, const QRectF& rect)
{
    const NSAttributedString text = content();
    if (text.isEmpty() || rect.width() <= 0 || rect.height() <= 0) return;
    const TextMeasure::Layout layout
        = TextMeasure::layout(text, displayFont(), layoutOptions(rect.width(), rect.height(), numberOfLines_));
    // Centred vertically, also a line taller than the bounds (a 17-point
    // Chinese line in a 20-point label): it overflows evenly above and
    // below. The glyphs are drawn whole, as the phone draws them: a view
    // cannot paint beyond its frame here, so where the glyphs would cross
    // the frame the line moves within its own overflow to keep them inside.
    qreal top = rect.y() + (rect.height() - layout.size.height()) / 2;
    if (layout.size.height() > rect.height()) top = glyphsInside(layout, rect, top);
    QColor color = textColor_;
    if (highlighted_ && highlightedTextColor_.isValid()) color = highlightedTextColor_;
    if (!enabled_) color = Style::grayColor();
    TextMeasure::draw(painter, layout, QPointF(rect.x(), top), rect.width(), color);
}
