/*
 * Builds one table row and places its parts: a content view with labels and image, an accessory,
 * backgrounds, two separator lines and a swipe-in delete button. Setters store state and mostly
 * ask for a later layout. layoutSubviews turns that state into frames, starting with the
 * accessory, because its position decides the content width, and placing the text before the
 * separator, whose inset may depend on it. Selection and highlight share one path through
 * highlightContent, while drawRect paints the grey background when no selected background view is
 * set. Optional views sit in QPointers, so they are tested before use.
 */
#include "ui/UITableViewCell.h"

#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITableView.h"
#include "ui/ViewSlot.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// Serves as the left margin of the content, the gap after the image, the accessory's distance from
// the trailing edge and the initial separator inset.
constexpr double kMargin = 15;
constexpr double kSeparatorThickness = 0.5;
constexpr double kValue2ColumnWidth = 67;
constexpr double kDetailButtonSide = 22;
constexpr double kDeleteButtonPadding = 15;
constexpr double kDeleteButtonMinimumWidth = 74;

QColor selectedBackgroundColor() { return Style::rgba(217, 217, 217); }
QColor detailTextColor() { return Style::rgba(142, 142, 147); }
QColor accessoryColor() { return Style::rgba(199, 199, 204); }
QColor deleteButtonColor() { return Style::rgba(255, 59, 48); }

// A hairline at device-pixel precision, laid over the cell's views (a plain
// widget, so it is not one of the cell's subviews).
class SeparatorLine final : public QWidget {
public:
    explicit SeparatorLine(QWidget* parent) : QWidget(parent)
    {
        // The lines are raised above the other views during layout, so without this they would
        // swallow clicks along the cell's edge.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    QColor color;
    bool atBottom = true;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The widget is one unit high but the line only half of that, so it is pushed to the
        // cell's outer edge: y is 0.5 for the bottom line and 0 for the top one.
        const double y = atBottom ? height() - kSeparatorThickness : 0;
        p.fillRect(QRectF(0, y, width(), kSeparatorThickness), color);
    }
};

// The standard accessories: a chevron, a check mark, or the detail button
// (followed by a chevron for the detail-disclosure type).
class StandardAccessory final : public UIView {
public:
    StandardAccessory(UITableViewCell::AccessoryType type, UITableViewCell* cell) : type_(type), cell_(cell)
    {
        setUserInteractionEnabled(hasDetailButton());
        if (hasDetailButton()) {
            button_ = new UIButton(UIButton::ButtonType::Custom, this);
            button_->setImage(detailImage());
            button_->setHitTestEdgeInsets(QMarginsF(-10, -10, -10, -10));
            // Cell and table are looked up at tap time: the QPointer is null once the cell is
            // gone, and a cell outside a table has nobody to tell.
            button_->addTarget(this, [this] {
                if (UITableView* table = cell_ ? cell_->tableView() : nullptr)
                    table->accessoryButtonTapped(cell_);
            }, UIControl::TouchUpInside);
        }
        // The frame must have its final size here, since accessoryFrame takes the width and height
        // from it and only works out the position.
        const QSizeF s = size();
        setFrame(QRectF(0, 0, s.width(), s.height()));
    }

    QSizeF size() const
    {
        using T = UITableViewCell::AccessoryType;
        switch (type_) {
        case T::DisclosureIndicator:
            return {8, 13};
        case T::Checkmark:
            return {14, 11};
        case T::DetailButton:
            return {kDetailButtonSide, kDetailButtonSide};
        case T::DetailDisclosureButton:
            // Button, gap and chevron side by side: 22 + 15 + 8 = 45 wide. layoutSubviews keeps
            // the button in the left 22, and drawRect uses the last 8.
            return {kDetailButtonSide + 15 + 8, kDetailButtonSide};
        default:
            return {};
        }
    }

    void layoutSubviews() override
    {
        if (button_)
            button_->setFrame(QRectF(0, 0, kDetailButtonSide, kDetailButtonSide));
    }

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override
    {
        using T = UITableViewCell::AccessoryType;
        painter.setRenderHint(QPainter::Antialiasing);
        if (type_ == T::DisclosureIndicator || type_ == T::DetailDisclosureButton) {
            // Measuring from the right edge serves both types: x is 0 in the 8-wide indicator and
            // 37 in the 45-wide detail disclosure, clear of the button.
            const double x = rect.right() - 8;
            const double mid = rect.center().y();
            QPainterPath chevron;
            chevron.moveTo(x + 1, mid - 5.5);
            chevron.lineTo(x + 7, mid);
            chevron.lineTo(x + 1, mid + 5.5);
            painter.setPen(QPen(accessoryColor(), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.drawPath(chevron);
        } else if (type_ == T::Checkmark) {
            QPainterPath check;
            check.moveTo(rect.left() + 1, rect.center().y());
            check.lineTo(rect.left() + 5, rect.bottom() - 1.5);
            check.lineTo(rect.right() - 1, rect.top() + 1);
            painter.setPen(QPen(tintColor(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(check);
        }
    }

private:
    bool hasDetailButton() const
    {
        return type_ == UITableViewCell::AccessoryType::DetailButton
               || type_ == UITableViewCell::AccessoryType::DetailDisclosureButton;
    }

    UIImage detailImage() const
    {
        // The tint is baked into the image when the constructor makes it, whereas the check mark
        // reads its tint at each paint.
        const QColor tint = tintColor();
        return UIImage::render(QSizeF(kDetailButtonSide, kDetailButtonSide), 2, [tint](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(tint, 1));
            p.drawEllipse(QRectF(1, 1, kDetailButtonSide - 2, kDetailButtonSide - 2));
            QFont font = Style::boldSystemFont(13);
            font.setFamily(QStringLiteral("serif"));
            p.setFont(font);
            p.drawText(QRectF(0, 0, kDetailButtonSide, kDetailButtonSide), Qt::AlignCenter, QStringLiteral("i"));
        });
    }

    UITableViewCell::AccessoryType type_;
    QPointer<UITableViewCell> cell_;
    UIButton* button_ = nullptr;
};

} // namespace

UITableViewCell::UITableViewCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : UIView(QRectF(0, 0, Style::kScreenWidth, 44), parent), style_(style), reuseIdentifier_(reuseIdentifier)
{
    setBackgroundColor(Style::whiteColor());
    contentView_ = new UIView(this);
    contentView_->setBackgroundColor(Style::clearColor());
    auto* bottom = new SeparatorLine(this);
    auto* top = new SeparatorLine(this);
    top->atBottom = false;
    // Stays hidden until a layout finds separator_.top set, which it is not by default.
    top->hide();
    bottomLine_ = bottom;
    topLine_ = top;
    separator_.color = Style::separatorColor();
    // Start values for a cell that has not been given a look; setSeparatorLook replaces the whole
    // struct, colour and inset included.
    separator_.tableInset = QMarginsF(kMargin, 0, 0, 0);
    bottom->color = top->color = separator_.color;
}

UITableViewCell::~UITableViewCell()
{
    // Standard views taken out of the content view are still the cell's.
    for (UIView* v : {static_cast<UIView*>(textLabel_.data()), static_cast<UIView*>(detailTextLabel_.data()),
                      static_cast<UIView*>(imageView_.data())}) {
        // Views still inside the cell are deleted by Qt along with their parent. Only those
        // outside its widget tree need deleting here, and the QPointers are already null for views
        // destroyed earlier.
        if (v && !isAncestorOf(v))
            delete v;
    }
}

UITableViewCell::CellStyle UITableViewCell::cellStyle() const { return style_; }
QString UITableViewCell::reuseIdentifier() const { return reuseIdentifier_; }
void UITableViewCell::setReuseIdentifier(const QString& identifier) { reuseIdentifier_ = identifier; }

// Looks only at the direct superview, so the result is null when the cell stands inside some other
// view, even one within a table.
UITableView* UITableViewCell::tableView() const { return qobject_cast<UITableView*>(superview()); }

UIView* UITableViewCell::contentView() const { return contentView_; }

UILabel* UITableViewCell::textLabel()
{
    if (!textLabel_) {
        auto* label = new UILabel(contentView_);
        // The cell goes on holding the label after its removal from the content view:
        // layoutStandardViews adds it back once it has text, and the destructor deletes it if it
        // is still outside.
        label->setKeptByOwner(true);
        label->setBackgroundColor(Style::clearColor());
        if (style_ == CellStyle::Value2) {
            label->setFont(Style::boldSystemFont(14));
            label->setTextColor(tintColor());
            label->setTextAlignment(NSTextAlignment::Right);
        }
        textLabel_ = label;
        // The new label has no useful frame until layoutStandardViews places it for the cell's
        // style.
        setNeedsLayout();
    }
    return textLabel_;
}

UILabel* UITableViewCell::detailTextLabel()
{
    if (style_ == CellStyle::Default)
        return nullptr;
    if (!detailTextLabel_) {
        auto* label = new UILabel(contentView_);
        label->setKeptByOwner(true);
        label->setBackgroundColor(Style::clearColor());
        switch (style_) {
        case CellStyle::Value1:
            label->setTextColor(detailTextColor());
            label->setTextAlignment(NSTextAlignment::Right);
            break;
        case CellStyle::Value2:
            label->setFont(Style::systemFont(14));
            break;
        case CellStyle::Subtitle:
            label->setFont(Style::systemFont(12));
            break;
        default:
            break;
        }
        detailTextLabel_ = label;
        setNeedsLayout();
    }
    return detailTextLabel_;
}

UIImageView* UITableViewCell::imageView()
{
    if (!imageView_) {
        auto* view = new UIImageView(contentView_);
        view->setKeptByOwner(true);
        view->setContentMode(ContentMode::ScaleAspectFit);
        imageView_ = view;
        setNeedsLayout();
    }
    return imageView_;
}

// --- Accessory -------------------------------------------------------------------

UITableViewCell::AccessoryType UITableViewCell::accessoryType() const { return accessoryType_; }

void UITableViewCell::setAccessoryType(AccessoryType type)
{
    if (type == accessoryType_)
        return;
    // Must be stored before the call below, which reads it to choose what to build.
    accessoryType_ = type;
    updateStandardAccessory();
    setNeedsLayout();
}

UIView* UITableViewCell::accessoryView() const { return accessoryView_; }

// The accessory type is kept while a custom view stands in, so clearing the view lets
// updateStandardAccessory build the standard one again.
void UITableViewCell::setAccessoryView(UIView* view)
{
    if (!ViewSlot::replace(accessoryView_, view, [this](UIView* v) { addSubview(v); }))
        return;
    updateStandardAccessory();
    setNeedsLayout();
}

// Replaces the accessory instead of changing it, because StandardAccessory fixes its type, size
// and button on construction. The old one goes first, so that the early return for a custom view
// or type None leaves none behind.
void UITableViewCell::updateStandardAccessory()
{
    if (standardAccessory_) {
        standardAccessory_->removeFromSuperview();
        standardAccessory_ = nullptr;
    }
    if (accessoryView_ || accessoryType_ == AccessoryType::None)
        return;
    standardAccessory_ = new StandardAccessory(accessoryType_, this);
    addSubview(standardAccessory_);
}

// Gives the position before any swipe, centred vertically and kMargin short of trailing. In a 320
// x 44 cell with no trailing inset, an 8 x 13 chevron lands at x = 320 - 15 - 8 = 297, y = 15.5.
// With no accessory the rectangle is null, which callers test with isNull().
QRectF UITableViewCell::accessoryFrame(double trailing) const
{
    UIView* view = accessoryView_ ? accessoryView_.data() : standardAccessory_.data();
    if (!view)
        return {};
    const QSizeF s = view->frame().size();
    const double h = bounds().height();
    const double right = trailing - kMargin;
    return QRectF(right - s.width(), (h - s.height()) / 2, s.width(), s.height());
}

// --- Backgrounds and selection ------------------------------------------------------

UIView* UITableViewCell::backgroundView() const { return backgroundView_; }

void UITableViewCell::setBackgroundView(UIView* view)
{
    if (ViewSlot::replace(backgroundView_, view, [this](UIView* v) { insertSubview(v, 0); }))
        setNeedsLayout();
}

UIView* UITableViewCell::selectedBackgroundView() const { return selectedBackgroundView_; }

void UITableViewCell::setSelectedBackgroundView(UIView* view)
{
    // Placed directly under the content view, and so above a background view at index 0.
    // Visibility is set at once because the cell may already be selected, and highlightContent
    // runs only when that state changes.
    const bool changed = ViewSlot::replace(selectedBackgroundView_, view, [this](UIView* v) {
        insertSubviewBelow(v, contentView_);
        v->setHidden(!showsSelection());
    });
    if (changed)
        setNeedsLayout();
}

UITableViewCell::SelectionStyle UITableViewCell::selectionStyle() const { return selectionStyle_; }

void UITableViewCell::setSelectionStyle(SelectionStyle style)
{
    selectionStyle_ = style;
    if (selectedBackgroundView_)
        selectedBackgroundView_->setHidden(!showsSelection());
    update();
}

bool UITableViewCell::isSelected() const { return selected_; }

void UITableViewCell::setSelected(bool selected, bool)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    // Both flags are combined so that ending a highlight on a selected cell keeps the selected
    // look: selected true and highlighted false still pass true.
    highlightContent(selected_ || highlighted_);
}

bool UITableViewCell::isHighlighted() const { return highlighted_; }

void UITableViewCell::setHighlighted(bool highlighted, bool)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    highlightContent(selected_ || highlighted_);
}

bool UITableViewCell::showsSelection() const
{
    return (selected_ || highlighted_) && selectionStyle_ != SelectionStyle::None;
}

void UITableViewCell::highlightContent(bool highlighted)
{
    const bool shows = showsSelection();
    if (selectedBackgroundView_)
        selectedBackgroundView_->setHidden(!shows);
    // With no selected background view the selection is painted by drawRect on the cell itself,
    // where a background view would cover it. With one, it lies in front and the background view
    // can stay.
    if (backgroundView_)
        backgroundView_->setHidden(shows && !selectedBackgroundView_);
    // The content follows only when the selection shows.
    const bool on = highlighted && selectionStyle_ != SelectionStyle::None;
    // The search is recursive, so labels and image views that a subclass nests deeper in the
    // content view follow too.
    for (UILabel* label : contentView_->findChildren<UILabel*>())
        label->setHighlighted(on);
    for (UIImageView* image : contentView_->findChildren<UIImageView*>())
        image->setHighlighted(on);
    update();
}

// --- Separator and margins -------------------------------------------------------------

QMarginsF UITableViewCell::separatorInset() const
{
    // An optional tells "not set" from an inset of zero, so a cell's own zero margins still
    // override the table's.
    if (separatorInset_)
        return *separatorInset_;
    // Reads the text label's current frame, so layoutSubviews calls this only after
    // layoutStandardViews. With a 29-wide image the text starts at 15 + 29 + 15 = 59, and a table
    // inset of 15 becomes 59; one of 70 would stay 70.
    QMarginsF inset = separator_.tableInset;
    // With an image the line starts under the text, as the text does.
    if (imageView_ && !imageView_->image().isNull() && textLabel_ && textLabel_->superview() == contentView_)
        inset.setLeft(qMax(inset.left(), textLabel_->frame().left()));
    return inset;
}

void UITableViewCell::setSeparatorInset(const QMarginsF& inset)
{
    separatorInset_ = inset;
    setNeedsLayout();
}

QMarginsF UITableViewCell::layoutMargins() const { return layoutMargins_; }
void UITableViewCell::setLayoutMargins(const QMarginsF& margins) { layoutMargins_ = margins; }
bool UITableViewCell::preservesSuperviewLayoutMargins() const { return preservesMargins_; }
void UITableViewCell::setPreservesSuperviewLayoutMargins(bool preserves) { preservesMargins_ = preserves; }

void UITableViewCell::setSeparatorLook(const SeparatorLook& look)
{
    separator_ = look;
    // The cast holds because the constructor makes both lines as SeparatorLine. The header can
    // only declare them as QWidget, the class being local to this source file.
    static_cast<SeparatorLine*>(bottomLine_)->color = look.color;
    static_cast<SeparatorLine*>(topLine_)->color = look.color;
    bottomLine_->update();
    topLine_->update();
    setNeedsLayout();
}

void UITableViewCell::setTrailingInset(double inset)
{
    if (trailingInset_ == inset)
        return;
    // Shifts the accessory and the end of the content left at the next layout; backgrounds and
    // separators keep using the full width.
    trailingInset_ = inset;
    setNeedsLayout();
}

// --- Editing -------------------------------------------------------------------------------

bool UITableViewCell::isShowingDeleteConfirmation() const { return showingDeleteConfirmation_; }
UIButton* UITableViewCell::deleteConfirmationButton() const { return deleteButton_; }
void UITableViewCell::willTransitionToState(int) {}
void UITableViewCell::didTransitionToState(int) {}

UIButton* UITableViewCell::ensureDeleteConfirmation(const QString& title)
{
    // Repeated calls during one swipe get the same button, and their title is then ignored.
    if (deleteButton_)
        return deleteButton_;
    auto* holder = new UIView(this);
    holder->setObjectName(QStringLiteral("UITableViewCellDeleteConfirmationView"));
    // Clipping lets the holder reveal the full-width button bit by bit as the swipe widens it.
    holder->setClipsToBounds(true);
    auto* button = new UIButton(UIButton::ButtonType::Custom, holder);
    button->setObjectName(QStringLiteral("UITableViewCellDeleteConfirmationButton"));
    button->setTitle(title);
    button->setTitleColor(Style::whiteColor());
    button->setBackgroundColor(deleteButtonColor());
    // Title plus padding, but never below the minimum: a 60-wide title gives 60 + 30 = 90, a
    // 30-wide one would give 60 and is raised to 74.
    const double width = qMax(kDeleteButtonMinimumWidth, button->sizeThatFits(QSizeF()).width() + 2 * kDeleteButtonPadding);
    button->setFrame(QRectF(0, 0, width, bounds().height()));
    addSubview(holder);
    deleteConfirmationView_ = holder;
    deleteButton_ = button;
    return button;
}

void UITableViewCell::removeDeleteConfirmation()
{
    if (deleteConfirmationView_)
        deleteConfirmationView_->removeFromSuperview();
    // Clearing both pointers makes the next ensureDeleteConfirmation build a new button. The swipe
    // offset and the shown flag have their own setters and are not touched here.
    deleteConfirmationView_ = nullptr;
    deleteButton_ = nullptr;
}

double UITableViewCell::deleteConfirmationWidth() const
{
    // Taken from the button's live frame, so a width set by a subclass counts and is carried over
    // by the next layoutSubviews.
    return deleteButton_ ? deleteButton_->frame().width() : 0;
}

// Only records the state; what is seen of the button follows from setSwipeOffset.
void UITableViewCell::setDeleteConfirmationShown(bool shown) { showingDeleteConfirmation_ = shown; }

void UITableViewCell::setSwipeOffset(double offset)
{
    // Negative offsets become 0, so the content cannot be dragged to the right of its resting
    // place. There is no upper limit here.
    swipeOffset_ = qMax(0.0, offset);
    // Lays out within the call, not later, so the row keeps up with the swipe. The call is
    // virtual, so a subclass's layout runs as well.
    layoutSubviews();
}

double UITableViewCell::swipeOffset() const { return swipeOffset_; }

// The base resets nothing: text, image, accessory and backgrounds carry over from the previous row
// until a subclass or the code filling the cell sets them.
void UITableViewCell::prepareForReuse() {}

// --- Layout --------------------------------------------------------------------------------

void UITableViewCell::layoutSubviews()
{
    const QRectF b = bounds();
    const double w = b.width();
    const double h = b.height();
    // Height given up to the bottom line, leaving 43.5 of a 44-high cell for the content.
    const double line = separator_.bottom ? kSeparatorThickness : 0;
    const double trailing = w - trailingInset_;

    if (UIView* acc = accessoryView_ ? accessoryView_.data() : standardAccessory_.data()) {
        // Brings back an accessory that was removed or moved to another view since the last
        // layout.
        if (acc->superview() != this)
            addSubview(acc);
        const QRectF f = accessoryFrame(trailing);
        acc->setFrame(f.translated(-swipeOffset_, 0));
    }
    // Uses the unswiped position, since the content rectangle applies the swipe itself. At width
    // 320 with an 8-wide chevron the content is 297 - 10 = 287 wide; an offset of 74 moves its end
    // to 213 and the chevron to 223, keeping the gap of 10.
    const QRectF accessory = accessoryFrame(trailing);
    const double contentWidth = accessory.isNull() ? trailing : accessory.left() - 10;
    const QRectF content(-swipeOffset_, 0, qMax(0.0, contentWidth), qMax(0.0, h - line));
    contentView_->setFrame(content);
    // The origin is zero because the labels and image are placed in the content view's own
    // coordinates.
    layoutStandardViews(QRectF(0, 0, content.width(), content.height()));

    if (backgroundView_)
        backgroundView_->setFrame(QRectF(0, 0, w, h));
    if (selectedBackgroundView_)
        selectedBackgroundView_->setFrame(QRectF(0, 0, w, h));

    if (deleteConfirmationView_) {
        const double width = deleteConfirmationWidth();
        // The holder fills exactly the strip the content has left: at width 320 and offset 40 it
        // starts at 280 and shows the first 40 of the button.
        deleteConfirmationView_->setFrame(QRectF(w - swipeOffset_, 0, swipeOffset_, h));
        if (deleteButton_)
            deleteButton_->setFrame(QRectF(0, 0, width, h));
        deleteConfirmationView_->raise();
    }

    const QMarginsF inset = separatorInset();
    const double left = separator_.bottomFullWidth ? 0 : inset.left();
    const double right = separator_.bottomFullWidth ? 0 : inset.right();
    // A left inset as wide as the cell or wider hides the line for this row.
    bottomLine_->setVisible(separator_.bottom && left < w);
    // Widget geometry is in whole units, hence a height of 1 with the thinner line painted inside.
    // A 320 x 44 cell with a left inset of 15 gets (15, 43, 305, 1).
    if (separator_.bottom)
        bottomLine_->setGeometry(QRectF(left, h - 1, qMax(0.0, w - left - right), 1).toRect());
    // Raised after the delete view, so the separator stays visible across the button.
    bottomLine_->raise();
    topLine_->setVisible(separator_.top);
    if (separator_.top)
        topLine_->setGeometry(0, 0, int(std::ceil(w)), 1);
    topLine_->raise();
}

void UITableViewCell::layoutStandardViews(const QRectF& content)
{
    const double h = content.height();
    double x = kMargin;
    // The accessory is asked for only to learn whether there is one. If so, the content already
    // ends 10 before it and needs no further margin; if not, a 320-wide content ends at 305.
    const double right = content.width() - (accessoryFrame(content.width()).isNull() ? kMargin : 0);

    if (imageView_) {
        const bool shown = !imageView_->image().isNull();
        if (shown && imageView_->superview() != contentView_)
            contentView_->addSubview(imageView_);
        if (shown) {
            QSizeF s = imageView_->image().size();
            // Shrinks a tall image to the row, keeping its proportions: 80 x 60 in a height of
            // 43.5 becomes 58 x 43.5, and the text starts at 15 + 58 + 15 = 88. The width goes
            // first because it needs the old height.
            if (s.height() > h) {
                s.setWidth(s.width() * h / s.height());
                s.setHeight(h);
            }
            imageView_->setFrame(QRectF(x, (h - s.height()) / 2, s.width(), s.height()));
            x += s.width() + kMargin;
        }
    }
    const bool hasText = textLabel_ && !textLabel_->text().isEmpty();
    const bool hasDetail = detailTextLabel_ && !detailTextLabel_->text().isEmpty();
    if (hasText && textLabel_->superview() != contentView_)
        contentView_->addSubview(textLabel_);
    if (hasDetail && detailTextLabel_->superview() != contentView_)
        contentView_->addSubview(detailTextLabel_);
    const double available = qMax(0.0, right - x);
    const auto fit = [](UILabel* label, double width) {
        return label ? label->sizeThatFits(QSizeF(width, 0)) : QSizeF();
    };

    switch (style_) {
    case CellStyle::Default:
        if (textLabel_)
            textLabel_->setFrame(QRectF(x, 0, available, h));
        break;
    case CellStyle::Value1: {
        const QSizeF detail = fit(detailTextLabel_, available);
        const QSizeF text = fit(textLabel_, available);
        // The text is served first and the detail gets what remains after a gap of 10. With 290
        // available, a 200-wide text leaves a 120-wide detail only 80.
        const double textWidth = qMin(text.width(), available);
        const double detailWidth = qMax(0.0, qMin(detail.width(), available - textWidth - 10));
        if (textLabel_)
            textLabel_->setFrame(QRectF(x, 0, hasDetail ? textWidth : available, h));
        if (detailTextLabel_)
            detailTextLabel_->setFrame(QRectF(right - detailWidth, 0, detailWidth, h));
        break;
    }
    case CellStyle::Value2: {
        // The column is fixed whatever the text, so details line up from row to row: with no image
        // the text spans 15 to 82 and the detail starts at 88.
        const double column = kValue2ColumnWidth;
        if (textLabel_)
            textLabel_->setFrame(QRectF(x, 0, column, h));
        if (detailTextLabel_)
            detailTextLabel_->setFrame(QRectF(x + column + 6, 0, qMax(0.0, right - x - column - 6), h));
        break;
    }
    case CellStyle::Subtitle: {
        // An empty or absent label counts as 0; measuring a null one would give the -1 height of
        // an invalid QSizeF.
        const double textHeight = hasText ? fit(textLabel_, available).height() : 0;
        const double detailHeight = hasDetail ? fit(detailTextLabel_, available).height() : 0;
        // Centres the two labels as one block: heights 20 and 15 in 43.5 give a top of 4.25, while
        // a text alone starts at 11.75.
        const double top = (h - textHeight - detailHeight) / 2;
        if (textLabel_)
            textLabel_->setFrame(QRectF(x, top, available, textHeight));
        if (detailTextLabel_)
            detailTextLabel_->setFrame(QRectF(x, top + textHeight, available, detailHeight));
        break;
    }
    }
}

void UITableViewCell::drawRect(QPainter& painter, const QRectF& rect)
{
    UIView::drawRect(painter, rect);
    // Painted after the base class so that it covers the cell's own background, and below the
    // child views, which Qt draws later. The grey is the same for every selection style except
    // None.
    if (showsSelection() && !selectedBackgroundView_)
        painter.fillRect(rect, selectedBackgroundColor());
}
