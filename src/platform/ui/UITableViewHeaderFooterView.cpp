/*
 * Draws a section's title and measures the room it needs. setKind picks colours and font,
 * heightForTitle measures a title before any view exists, and layoutSubviews places the label
 * inside the height the view was given. Measuring and placing share fontFor, kTextInset and
 * kGroupedPadding, so a change to one side must be matched in the other or titles get cut off or
 * float.
 */
#include "ui/UITableViewHeaderFooterView.h"

#include "ui/Style.h"
#include "ui/UILabel.h"
#include "ui/ViewSlot.h"

namespace {

constexpr double kTextInset = 15;
constexpr double kGroupedPadding = 7;
constexpr double kPlainTitleHeight = 22;

QColor plainBarColor() { return Style::rgba(247, 247, 247); }
QColor groupedTextColor() { return Style::rgba(109, 109, 114); }

QFont fontFor(UITableViewHeaderFooterView::Kind kind)
{
    using K = UITableViewHeaderFooterView::Kind;
    switch (kind) {
    case K::PlainHeader:
    case K::PlainFooter:
        return Style::boldSystemFont(14);
    case K::GroupedHeader:
        return Style::systemFont(14);
    case K::GroupedFooter:
        return Style::systemFont(13);
    }
    // Reached just for a value outside the enum; leaving default out of the switch lets compilers
    // warn about an unhandled kind.
    return Style::systemFont(14);
}

bool isGrouped(UITableViewHeaderFooterView::Kind kind)
{
    return kind == UITableViewHeaderFooterView::Kind::GroupedHeader
           || kind == UITableViewHeaderFooterView::Kind::GroupedFooter;
}

} // namespace

UITableViewHeaderFooterView::UITableViewHeaderFooterView(const QString& reuseIdentifier, QWidget* parent)
    : UIView(parent), reuseIdentifier_(reuseIdentifier)
{
    contentView_ = new UIView(this);
    textLabel_ = new UILabel(contentView_);
    textLabel_->setNumberOfLines(0);
    // Must follow the label's creation, since setKind styles it. The call is needed although kind_
    // already holds this value, because the field's initialiser applies no colours or font.
    setKind(Kind::PlainHeader);
}

UITableViewHeaderFooterView::~UITableViewHeaderFooterView() = default;

QString UITableViewHeaderFooterView::reuseIdentifier() const { return reuseIdentifier_; }
UIView* UITableViewHeaderFooterView::contentView() const { return contentView_; }
UILabel* UITableViewHeaderFooterView::textLabel() const { return textLabel_; }
UIView* UITableViewHeaderFooterView::backgroundView() const { return backgroundView_; }

void UITableViewHeaderFooterView::setBackgroundView(UIView* view)
{
    // Index 0 puts the background behind the content view, which would otherwise be covered.
    if (ViewSlot::replace(backgroundView_, view, [this](UIView* v) { insertSubview(v, 0); }))
        setNeedsLayout();
}

UITableViewHeaderFooterView::Kind UITableViewHeaderFooterView::kind() const { return kind_; }

void UITableViewHeaderFooterView::setKind(Kind kind)
{
    kind_ = kind;
    setBackgroundColor(isGrouped(kind) ? Style::clearColor() : plainBarColor());
    textLabel_->setFont(fontFor(kind));
    textLabel_->setTextColor(isGrouped(kind) ? groupedTextColor() : Style::blackColor());
    setNeedsLayout();
}

double UITableViewHeaderFooterView::heightForTitle(Kind kind, const QString& title, double width)
{
    // Plain bars have a fixed height, whatever the text or width.
    if (!isGrouped(kind))
        return kPlainTitleHeight;
    UILabel probe;
    probe.setNumberOfLines(0);
    probe.setFont(fontFor(kind));
    probe.setText(title);
    // At width 320 the text gets 290. If it measures 17 high, a grouped header needs 17 + 14 + 16
    // = 47 and a grouped footer 31.
    const double text = probe.sizeThatFits(QSizeF(width - 2 * kTextInset, 0)).height();
    // A grouped header keeps the usual gap above its text.
    return kind == Kind::GroupedHeader ? text + 2 * kGroupedPadding + 16 : text + 2 * kGroupedPadding;
}

void UITableViewHeaderFooterView::layoutSubviews()
{
    const QRectF b = bounds();
    contentView_->setFrame(QRectF(0, 0, b.width(), b.height()));
    if (backgroundView_)
        backgroundView_->setFrame(QRectF(0, 0, b.width(), b.height()));
    // A view narrower than the two insets (30) gets a zero-width label, not a negative one.
    const double width = qMax(0.0, b.width() - 2 * kTextInset);
    const double text = textLabel_->sizeThatFits(QSizeF(width, 0)).height();
    switch (kind_) {
    case Kind::PlainHeader:
    case Kind::PlainFooter:
        textLabel_->setFrame(QRectF(kTextInset, 0, width, b.height()));
        break;
    case Kind::GroupedHeader:
        // Anchored to the bottom: in a height of 47 with text 17 high the label starts at 23,
        // which leaves the extra 16 above the text.
        textLabel_->setFrame(QRectF(kTextInset, b.height() - kGroupedPadding - text, width, text));
        break;
    case Kind::GroupedFooter:
        textLabel_->setFrame(QRectF(kTextInset, kGroupedPadding, width, text));
        break;
    }
}
