/*
 * Lays out a scrolling row of titles, images or both, and marks one section with a stripe, box or
 * arrow. A layout pass measures the widths and then rebuilds the section views from them; a change
 * of selection rebuilds the views but reuses the widths of the last measuring. A tap is turned
 * into a section index, which is stored, drawn, scrolled into view and then reported. Index -1
 * stands for no selection and takes the indicators out of the row.
 */
#include "toolkit/bars/WJSegmentedControl.h"

#include "foundation/DebugLog.h"
#include "toolkit/bars/WJScrollView.h"
#include "toolkit/look/UIColorExtension.h"
#include "ui/Style.h"
#include "ui/TextMeasure.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <stdexcept>

namespace {

constexpr double kBoxOpacity = 0.2;
constexpr double kBoxBorder = 1;
constexpr double kDividerWidth = 1;
constexpr double kMoveSeconds = 0.15;
constexpr double kDefaultIndicatorHeight = 5.0;
constexpr double kDefaultFontSize = 18;
constexpr double kFactoryFontSize = 14;
const QMarginsF kDefaultEdgeInset(5, 0, 5, 0);   // left, top, right, bottom

// The small triangle of the arrow style, pointing into the section.
class SelectionArrow final : public UIView {
public:
    using UIView::UIView;

    // Asks for a repaint because a changed colour or direction need not change the frame.
    void setShape(bool pointsUp, bool empty, const QColor& color)
    {
        pointsUp_ = pointsUp;
        empty_ = empty;
        color_ = color;
        setNeedsDisplay();
    }

protected:
    void drawRect(QPainter& painter, const QRectF&) override
    {
        if (empty_)
            return;
        const QRectF b = bounds();
        QPainterPath path;
        // In a 5 by 5 view the upward triangle has its tip at (2.5, 0) and its base along y 5; the
        // downward one has its tip at (2.5, 5) and its base along y 0.
        if (pointsUp_) {
            path.moveTo(b.width() / 2, 0);
            path.lineTo(0, b.height());
            path.lineTo(b.width(), b.height());
        } else {
            path.moveTo(b.width() / 2, b.height());
            path.lineTo(b.width(), 0);
            path.lineTo(0, 0);
        }
        path.closeSubpath();
        painter.fillPath(path, color_);
    }

private:
    bool pointsUp_ = true;
    bool empty_ = false;
    QColor color_;
};

// Text that cannot be read as a colour gives an invalid QColor, which addDivider() treats as not
// set.
QColor hexColor(const char* hex)
{
    return UIColorExtension::colorWithHexString(QString::fromLatin1(hex)).value_or(QColor());
}

} // namespace

WJSegmentedControl::WJSegmentedControl(const QRectF& frame, QWidget* parent) : UIControl(frame, parent)
{
    scrollView_ = new WJScrollView();
    scrollView_->setScrollsToTop(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    addSubview(scrollView_);
    strip_ = new UIView();
    box_ = new UIView();
    arrow_ = new SelectionArrow();
    // The indicators are made once and reused, because redraw() replaces the section views but
    // must keep the indicator's old frame for the animation to start from. They join the row in
    // addIndicatorViews(), not here. They take no touches, so a tap on one still counts for the
    // section under it.
    for (UIView* indicator : {strip_, box_, arrow_}) {
        indicator->setKeptByOwner(true);
        indicator->setUserInteractionEnabled(false);
    }
    applyDefaults();
}

WJSegmentedControl::~WJSegmentedControl()
{
    // The indicator views are kept while they are out of the row.
    for (UIView* indicator : {strip_, box_, arrow_}) {
        // An indicator that has a superview is left to it; deleting it here as well would destroy
        // it twice.
        if (!indicator->superview())
            delete indicator;
    }
}

// Overwrites whatever was set before, including the selected index, but leaves titles and images
// alone. The indicator views must already exist, since the box is styled here.
void WJSegmentedControl::applyDefaults()
{
    font_ = Style::fontWithName(QStringLiteral("STHeitiSC-Light"), kDefaultFontSize);
    textColor_ = Style::blackColor();
    selectedTextColor_ = Style::blackColor();
    setBackgroundColor(Style::whiteColor());
    selectionIndicatorColor_ = Style::rgba(52, 181, 229);
    // Left invalid on purpose: dividers then take the text colour.
    verticalDividerColor_ = QColor();
    type_ = TypeText;
    selectionStyle_ = StyleTextWidthStripe;
    segmentWidthStyle_ = WidthFixed;
    selectionIndicatorLocation_ = LocationUp;
    userDraggable_ = true;
    touchEnabled_ = true;
    showVerticalDivider_ = false;
    shouldAnimateUserSelection_ = true;
    selectedSegmentIndex_ = 0;
    selectionIndicatorHeight_ = kDefaultIndicatorHeight;
    segmentEdgeInset_ = kDefaultEdgeInset;
    box_->setAlpha(kBoxOpacity);
    box_->setBorderWidth(kBoxBorder);
    setContentMode(ContentMode::Redraw);
}

void WJSegmentedControl::awakeFromNib()
{
    segmentWidth_ = 0;
    applyDefaults();
}

// The indicator height of 1 also sets the dividers' length, because redraw() insets them by
// multiples of that height.
WJSegmentedControl* WJSegmentedControl::segmentedControl(const QRectF& frame, const QStringList& titles)
{
    auto* control = new WJSegmentedControl(frame);
    control->setType(TypeText);
    control->setSelectionIndicatorLocation(LocationDown);
    control->setSelectionStyle(StyleFullWidthStripe);
    control->setFont(Style::systemFont(kFactoryFontSize));
    control->setShowVerticalDivider(true);
    control->setBackgroundColor(Style::whiteColor());
    control->setSelectionIndicatorColor(hexColor("#1cbf9b"));
    control->setVerticalDividerColor(hexColor("#cccccc"));
    control->setSectionTitles(titles);
    control->setSelectedTextColor(hexColor("#1cbf9b"));
    control->setSelectionIndicatorHeight(1.0);
    return control;
}

WJSegmentedControl* WJSegmentedControl::initWithSectionTitles(const QStringList& titles)
{
    auto* control = new WJSegmentedControl();
    control->setSectionTitles(titles);
    control->setType(TypeText);
    return control;
}

// The selected images may be an empty list, in which case the chosen section keeps its normal
// image. Their number is not compared with that of the images.
WJSegmentedControl* WJSegmentedControl::initWithSectionImages(const QList<UIImage>& images,
                                                              const QList<UIImage>& selectedImages)
{
    auto* control = new WJSegmentedControl();
    control->setSectionImages(images);
    control->setSectionSelectedImages(selectedImages);
    control->setType(TypeImages);
    return control;
}

WJSegmentedControl* WJSegmentedControl::initWithSectionImages(const QList<UIImage>& images,
                                                              const QList<UIImage>& selectedImages,
                                                              const QStringList& titles)
{
    // Images and titles are paired by index, and taps are counted by titles while the layout
    // counts images, so the two lists must be equally long. The check comes before the control is
    // made, so nothing is left behind when it throws.
    if (images.size() != titles.size()) {
        throw std::out_of_range(QString::asprintf("***%s: Images bounds (%ld) Dont match Title bounds (%ld)",
                                                  __func__, long(images.size()), long(titles.size()))
                                    .toStdString());
    }
    auto* control = new WJSegmentedControl();
    control->setSectionImages(images);
    control->setSectionSelectedImages(selectedImages);
    control->setSectionTitles(titles);
    control->setType(TypeTextImages);
    return control;
}

// --- Properties.

QStringList WJSegmentedControl::sectionTitles() const { return sectionTitles_; }
// Widths depend on the titles, so a new layout is requested. The selected index is kept as it is,
// even if the new list is shorter.
void WJSegmentedControl::setSectionTitles(const QStringList& titles)
{
    sectionTitles_ = titles;
    setNeedsLayout();
}
QList<UIImage> WJSegmentedControl::sectionImages() const { return sectionImages_; }
void WJSegmentedControl::setSectionImages(const QList<UIImage>& images)
{
    sectionImages_ = images;
    setNeedsLayout();
}
QList<UIImage> WJSegmentedControl::sectionSelectedImages() const { return sectionSelectedImages_; }
// Layout is measured from the normal images, so none is requested here; the new pictures show at
// the next redraw.
void WJSegmentedControl::setSectionSelectedImages(const QList<UIImage>& images) { sectionSelectedImages_ = images; }
void WJSegmentedControl::setIndexChangeBlock(IndexChangeBlock block) { indexChangeBlock_ = std::move(block); }
QFont WJSegmentedControl::font() const { return font_; }
// This setter and the plain ones after it just store the value. Colours show at the next redraw,
// while a new font or inset affects the widths at the next layout; call setNeedsLayout() if the
// control is already on screen.
void WJSegmentedControl::setFont(const QFont& font) { font_ = font; }
QColor WJSegmentedControl::textColor() const { return textColor_; }
void WJSegmentedControl::setTextColor(const QColor& color) { textColor_ = color; }
QColor WJSegmentedControl::selectedTextColor() const { return selectedTextColor_; }
void WJSegmentedControl::setSelectedTextColor(const QColor& color) { selectedTextColor_ = color; }
QColor WJSegmentedControl::selectionIndicatorColor() const { return selectionIndicatorColor_; }
void WJSegmentedControl::setSelectionIndicatorColor(const QColor& color) { selectionIndicatorColor_ = color; }
QColor WJSegmentedControl::verticalDividerColor() const { return verticalDividerColor_; }
void WJSegmentedControl::setVerticalDividerColor(const QColor& color) { verticalDividerColor_ = color; }
int WJSegmentedControl::type() const { return type_; }
void WJSegmentedControl::setType(int type) { type_ = type; }
int WJSegmentedControl::selectionStyle() const { return selectionStyle_; }
void WJSegmentedControl::setSelectionStyle(int style) { selectionStyle_ = style; }
int WJSegmentedControl::segmentWidthStyle() const { return segmentWidthStyle_; }
void WJSegmentedControl::setSegmentWidthStyle(int style) { segmentWidthStyle_ = style; }
int WJSegmentedControl::selectionIndicatorLocation() const { return selectionIndicatorLocation_; }
void WJSegmentedControl::setSelectionIndicatorLocation(int location)
{
    selectionIndicatorLocation_ = location;
    // Without an indicator no room may be reserved for it in contentY(). Choosing another location
    // later does not bring the height back, so set the height after the location.
    if (location == LocationNone)
        selectionIndicatorHeight_ = 0;
}
bool WJSegmentedControl::userDraggable() const { return userDraggable_; }
// Reaches the scroll view at the next updateSegmentsRects().
void WJSegmentedControl::setUserDraggable(bool draggable) { userDraggable_ = draggable; }
bool WJSegmentedControl::touchEnabled() const { return touchEnabled_; }
// Stops taps from changing the selection; dragging the row and setting the index from code still
// work.
void WJSegmentedControl::setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
bool WJSegmentedControl::showVerticalDivider() const { return showVerticalDivider_; }
void WJSegmentedControl::setShowVerticalDivider(bool show) { showVerticalDivider_ = show; }
bool WJSegmentedControl::shouldAnimateUserSelection() const { return shouldAnimateUserSelection_; }
void WJSegmentedControl::setShouldAnimateUserSelection(bool animate) { shouldAnimateUserSelection_ = animate; }
double WJSegmentedControl::selectionIndicatorHeight() const { return selectionIndicatorHeight_; }
void WJSegmentedControl::setSelectionIndicatorHeight(double height) { selectionIndicatorHeight_ = height; }
QMarginsF WJSegmentedControl::segmentEdgeInset() const { return segmentEdgeInset_; }
void WJSegmentedControl::setSegmentEdgeInset(const QMarginsF& inset) { segmentEdgeInset_ = inset; }
int WJSegmentedControl::selectedSegmentIndex() const { return selectedSegmentIndex_; }
double WJSegmentedControl::segmentWidth() const { return segmentWidth_; }
QList<float> WJSegmentedControl::segmentWidthsArray() const { return segmentWidthsArray_; }
WJScrollView* WJSegmentedControl::scrollView() const { return scrollView_; }
UIView* WJSegmentedControl::selectionIndicatorStripLayer() const { return strip_; }
UIView* WJSegmentedControl::selectionIndicatorBoxLayer() const { return box_; }
UIView* WJSegmentedControl::selectionIndicatorArrowLayer() const { return arrow_; }
QList<UIView*> WJSegmentedControl::sectionViews() const { return sectionViews_; }
QList<UIView*> WJSegmentedControl::dividerViews() const { return dividerViews_; }

// --- Geometry.

int WJSegmentedControl::sectionCount() const
{
    // An unknown type counts as no sections, which keeps updateSegmentsRects() from dividing by
    // it.
    switch (type_) {
    case TypeText:
        return int(sectionTitles_.size());
    case TypeImages:
    case TypeTextImages:
        return int(sectionImages_.size());
    default:
        return 0;
    }
}

// True when sections have widths of their own in segmentWidthsArray_, false when they share
// segmentWidth_.
bool WJSegmentedControl::fitted() const
{
    return segmentWidthStyle_ == WidthDynamic;
}

QSizeF WJSegmentedControl::titleSize(int index) const
{
    // Rounded up to whole points so that a fraction cannot make the label truncate its text: 41.2
    // by 20.1 becomes 42 by 21. An index outside the list, such as -1, measures an empty string.
    const QSizeF size = TextMeasure::sizeOfText(sectionTitles_.value(index), font_);
    return QSizeF(std::ceil(size.width()), std::ceil(size.height()));
}

QSizeF WJSegmentedControl::imageSize(int index) const
{
    return sectionImages_.value(index).size();
}

// The left edge of a section in the fitted style. With widths 60, 80 and 50, index 2 gives 140,
// and an index of 3 or more gives the full 190.
double WJSegmentedControl::widthBefore(int index) const
{
    double sum = 0;
    for (int i = 0; i < index && i < segmentWidthsArray_.size(); ++i)
        sum += segmentWidthsArray_.at(i);
    return sum;
}

// Measures the sections for the current frame. redraw(), the indicator frames and sectionAt() read
// the results, so this has to run before them whenever the frame, content, font or insets change.
void WJSegmentedControl::updateSegmentsRects()
{
    const QRectF f = frame();
    const double lr = segmentEdgeInset_.left() + segmentEdgeInset_.right();
    scrollView_->setFrame(QRectF(0, 0, f.width(), f.height()));
    const int n = sectionCount();
    // Starting again from an equal share lets sections shrink back after a long title is gone.
    // With no sections the previous width stays.
    if (n > 0)
        segmentWidth_ = f.width() / n;
    if (type_ == TypeText && !fitted()) {
        // The widest title sets the width for all. In a frame 300 wide, three titles share 100
        // each; if the longest needs 120 plus insets of 10, each section becomes 130 and the row
        // 390, which then scrolls.
        for (int i = 0; i < sectionTitles_.size(); ++i)
            segmentWidth_ = std::max(segmentWidth_, titleSize(i).width() + lr);
    } else if (type_ == TypeText) {
        // Cleared first, or each layout would append another set. A title 42 wide with insets of 5
        // and 5 gets a section of 52.
        segmentWidthsArray_.clear();
        for (int i = 0; i < sectionTitles_.size(); ++i)
            segmentWidthsArray_ << float(titleSize(i).width() + lr);
    } else if (type_ == TypeImages) {
        for (int i = 0; i < sectionImages_.size(); ++i)
            segmentWidth_ = std::max(segmentWidth_, imageSize(i).width() + lr);
    } else if (type_ == TypeTextImages) {
        // Filled for the fixed style too, because redraw() takes the width of the title label from
        // this list.
        segmentWidthsArray_.clear();
        for (int i = 0; i < sectionImages_.size(); ++i) {
            segmentWidthsArray_ << float(imageSize(i).width() + segmentEdgeInset_.left() + kImageTitleGap
                                         + titleSize(i).width() + segmentEdgeInset_.right());
        }
    }
    scrollView_->setScrollEnabled(userDraggable_);
    // Comes last because the total is computed from the widths found above.
    scrollView_->setContentSize(QSizeF(totalSegmentedControlWidth(), f.height()));
}

double WJSegmentedControl::totalSegmentedControlWidth() const
{
    if (type_ == TypeText && !fitted())
        return double(sectionTitles_.size()) * segmentWidth_;
    if (fitted())
        return widthBefore(int(segmentWidthsArray_.size()));
    return double(sectionImages_.size()) * segmentWidth_;
}

// Centres content in the height that the indicator leaves free. With a frame height of 40, an
// indicator of 5 and content of 21, y is 35 / 2 - 10.5 = 7; an indicator at the top pushes it down
// to 12.
double WJSegmentedControl::contentY(double contentHeight) const
{
    const double h = selectionIndicatorHeight_;
    double y = std::round(frame().height() - h) / 2 - contentHeight / 2;
    if (selectionIndicatorLocation_ == LocationUp)
        y += h;
    return y;
}

double WJSegmentedControl::contentWidthOfSelection() const
{
    const int s = selectedSegmentIndex_;
    switch (type_) {
    case TypeText:
        return titleSize(s).width();
    case TypeImages:
        return imageSize(s).width();
    case TypeTextImages:
        // In the fitted style image and title count as one run with the gap between them; in the
        // fixed style the wider of the two is taken.
        if (fitted())
            return imageSize(s).width() + kImageTitleGap + titleSize(s).width();
        return std::max(titleSize(s).width(), imageSize(s).width());
    default:
        return 0;
    }
}

// The order of the tests matters: the arrow comes first, then the stripe as wide as the content,
// then the full section. With a section width of 100 and index 1, an arrow of height 5 starts at x
// 147.5, and a stripe for content 42 wide starts at 129.
QRectF WJSegmentedControl::frameForSelectionIndicator() const
{
    const double h = selectionIndicatorHeight_;
    const double y = selectionIndicatorLocation_ == LocationDown ? bounds().height() - h : 0;
    const int s = selectedSegmentIndex_;
    if (selectionStyle_ == StyleArrow)
        return QRectF(segmentWidth_ * s + segmentWidth_ / 2 - h / 2, y, h, h);
    const double content = contentWidthOfSelection();
    // Content wider than its section falls through to the full width, so the stripe does not reach
    // into the neighbours.
    if (selectionStyle_ == StyleTextWidthStripe && content <= segmentWidth_ && !fitted())
        return QRectF(segmentWidth_ * s + segmentWidth_ / 2 - content / 2, y, content, h);
    if (fitted())
        return QRectF(widthBefore(s), y, segmentWidthsArray_.value(s), h);
    return QRectF(segmentWidth_ * s, y, segmentWidth_, h);
}

// The box covers the whole section from top to bottom, whatever the height of the indicator.
QRectF WJSegmentedControl::frameForFillerSelectionIndicator() const
{
    const int s = selectedSegmentIndex_;
    const double height = frame().height();
    if (fitted())
        return QRectF(widthBefore(s), 0, segmentWidthsArray_.value(s), height);
    return QRectF(segmentWidth_ * s, 0, segmentWidth_, height);
}

void WJSegmentedControl::setArrowFrame()
{
    arrow_->setFrame(frameForSelectionIndicator());
    // The cast holds because the constructor makes arrow_ a SelectionArrow. An arrow at the bottom
    // edge points up and one at the top points down; without a location it is told to draw
    // nothing.
    static_cast<SelectionArrow*>(arrow_)->setShape(selectionIndicatorLocation_ == LocationDown,
                                                   selectionIndicatorLocation_ == LocationNone,
                                                   selectionIndicatorColor_);
}

// Asks for a rectangle as wide as the control with the selected section in its middle, so that the
// neighbours on both sides come into view as well.
void WJSegmentedControl::scrollToSelectedSegmentIndex()
{
    const double w = frame().width();
    const double height = frame().height();
    const int s = selectedSegmentIndex_;
    QRectF rect;
    double offset = 0;
    if (fitted()) {
        const double width = segmentWidthsArray_.value(s);
        rect = QRectF(widthBefore(s), 0, width, height);
        offset = w / 2 - width / 2;
    } else {
        rect = QRectF(segmentWidth_ * s, 0, segmentWidth_, height);
        offset = w / 2 - segmentWidth_ / 2;
    }
    // QRectF::setX() keeps the right edge, so this step already widens the rectangle by the
    // offset, and the next line adds the offset on the other side. For a frame of 300 and a
    // section from 200 to 300 the offset is 100: the rectangle becomes 100 to 300, then 100 to
    // 400, centred on 250. Moving the rectangle as a whole here would leave it off centre.
    rect.setX(rect.x() - offset);
    rect.setWidth(rect.width() + offset);
    scrollView_->scrollRectToVisible(rect, true);
}

// --- Drawing.

UILabel* WJSegmentedControl::makeTitle(int index, const QRectF& frame)
{
    auto* label = new UILabel(frame);
    label->setObjectName(QStringLiteral("WJSegmentTitle"));
    label->setFont(font_);
    label->setTextAlignment(NSTextAlignment::Center);
    label->setLineBreakMode(NSLineBreakMode::TruncatingTail);
    label->setText(sectionTitles_.value(index));
    // The colour is fixed when the label is made, which is why a change of selection has to
    // rebuild the labels.
    label->setTextColor(index == selectedSegmentIndex_ ? selectedTextColor_ : textColor_);
    label->setUserInteractionEnabled(false);
    return label;
}

UIImage WJSegmentedControl::imageForSection(int index) const
{
    // An empty list means that there are no selected images. A list that is too short gives the
    // chosen section an empty image, not its normal one.
    if (index == selectedSegmentIndex_ && !sectionSelectedImages_.isEmpty())
        return sectionSelectedImages_.value(index);
    return sectionImages_.value(index);
}

void WJSegmentedControl::addDivider(double x, double y, double height)
{
    auto* divider = new UIView(QRectF(x, y, kDividerWidth, height));
    divider->setObjectName(QStringLiteral("WJSegmentDivider"));
    // The text colour stands in while no valid divider colour is set.
    divider->setBackgroundColor(verticalDividerColor_.isValid() ? verticalDividerColor_ : textColor_);
    divider->setUserInteractionEnabled(false);
    scrollView_->addSubview(divider);
    dividerViews_ << divider;
}

// Rebuilds the section views from the measured widths. With movesIndicator false the indicator
// joins the row but keeps its old frame, so that the caller can animate it from there.
void WJSegmentedControl::redraw(bool movesIndicator)
{
    strip_->setBackgroundColor(selectionIndicatorColor_);
    box_->setBackgroundColor(selectionIndicatorColor_);
    box_->setBorderColor(selectionIndicatorColor_);
    // The indicators are in neither list, so they stay in the row with their frames.
    for (UIView* view : sectionViews_ + dividerViews_)
        view->removeFromSuperview();
    sectionViews_.clear();
    dividerViews_.clear();

    const double H = frame().height();
    const double h = selectionIndicatorHeight_;
    if (type_ == TypeText) {
        for (int i = 0; i < sectionTitles_.size(); ++i) {
            const QSizeF title = titleSize(i);
            const double y = contentY(title.height());
            // A fitted label fills its section and centres the text itself; a fixed one is as wide
            // as its title and is centred by position. With a section width of 100, title 1 of
            // width 42 starts at 129, exactly above or below its text-width stripe.
            const QRectF rect = fitted() ? QRectF(widthBefore(i), y, segmentWidthsArray_.value(i), title.height())
                                         : QRectF(segmentWidth_ * i + (segmentWidth_ - title.width()) / 2, y,
                                                  title.width(), title.height());
            UILabel* label = makeTitle(i, rect);
            scrollView_->addSubview(label);
            sectionViews_ << label;
            if (i > 0 && showVerticalDivider_) {
                // Dividers stand between sections, so the first has none; the half point centres
                // the 1-point line on the boundary. Their length follows the indicator height: in
                // a control 40 high, an indicator of 5 in the fitted style gives y 10 to 30, and
                // so does an indicator of 1 in the fixed style.
                if (fitted())
                    addDivider(widthBefore(i) - 0.5, 2 * h, H - 4 * h);
                else
                    addDivider(segmentWidth_ * i - 0.5, 10 * h, H - 20 * h);
            }
        }
    } else if (type_ == TypeImages) {
        for (int i = 0; i < sectionImages_.size(); ++i) {
            const QSizeF size = imageSize(i);
            // Images keep their own size and are centred in the section, not scaled to it.
            auto* image = new UIImageView(QRectF(segmentWidth_ * i + (segmentWidth_ - size.width()) / 2,
                                                 contentY(size.height()), size.width(), size.height()));
            image->setImage(imageForSection(i));
            scrollView_->addSubview(image);
            sectionViews_ << image;
            if (i > 0 && showVerticalDivider_)
                addDivider(segmentWidth_ * i - 0.5, 2 * h, H - 4 * h);
        }
    } else if (type_ == TypeTextImages) {
        const double lr = segmentEdgeInset_.left() + segmentEdgeInset_.right();
        for (int i = 0; i < sectionImages_.size(); ++i) {
            const QSizeF size = imageSize(i);
            const QSizeF title = titleSize(i);
            const double x = fitted() ? segmentEdgeInset_.left() + widthBefore(i) : segmentWidth_ * i;
            // Image and title share one top edge, computed from the title's height, so a taller
            // image extends further down than its title.
            const double y = contentY(title.height());
            auto* image = new UIImageView(QRectF(x, y, size.width(), size.height()));
            image->setImage(imageForSection(i));
            scrollView_->addSubview(image);
            // Taking the image, the gap and both insets off the section leaves the measured title
            // width. With an image of 20, a title of 42 and insets of 5 and 5 the section is 72
            // plus the gap, which leaves 42.
            UILabel* label = makeTitle(i, QRectF(x + size.width() + kImageTitleGap, y,
                                                 segmentWidthsArray_.value(i) - size.width() - kImageTitleGap - lr,
                                                 title.height()));
            scrollView_->addSubview(label);
            sectionViews_ << image << label;
        }
    }
    // Without this, a later layout would put the indicators back after the selection was cleared.
    if (selectedSegmentIndex_ == -1)
        return;
    addIndicatorViews();
    // Layout can run inside a running animation; the indicator should jump to its new frame then,
    // not slide.
    if (movesIndicator)
        UIView::performWithoutAnimation([this] { placeIndicator(); });
}

// Added after the section views, so the stripe or arrow lies above them.
void WJSegmentedControl::addIndicatorViews()
{
    if (selectionStyle_ == StyleArrow) {
        scrollView_->addSubview(arrow_);
        return;
    }
    scrollView_->addSubview(strip_);
    if (selectionStyle_ == StyleBox) {
        // Index 0 puts the box behind the titles and images, which it would otherwise tint.
        scrollView_->insertSubview(box_, 0);
    }
}

// The box never appears without the stripe, so testing the stripe covers both styles.
bool WJSegmentedControl::indicatorShown() const
{
    UIView* indicator = selectionStyle_ == StyleArrow ? arrow_ : strip_;
    return indicator->superview() == scrollView_;
}

// Sets the frames of all three indicators whatever the style, so the style in use is right. It
// does not decide about animation: callers wrap it in animate() or performWithoutAnimation().
void WJSegmentedControl::placeIndicator()
{
    setArrowFrame();
    strip_->setFrame(frameForSelectionIndicator());
    box_->setFrame(frameForFillerSelectionIndicator());
}

void WJSegmentedControl::layoutSubviews()
{
    UIControl::layoutSubviews();
    // Measuring comes before drawing, since redraw() places everything by these widths.
    updateSegmentsRects();
    redraw();
}

void WJSegmentedControl::didMoveToSuperview()
{
    UIControl::didMoveToSuperview();
    // Measures as soon as the control has a parent, so the widths are there before the first
    // layout pass. The test on the superview skips the call made on removal.
    if (superview() && (!sectionTitles_.isEmpty() || !sectionImages_.isEmpty()))
        updateSegmentsRects();
}

// --- Selection.

void WJSegmentedControl::setSelectedSegmentIndex(int index)
{
    // The short forms do not ask for a report, so code that sets the index can do so without
    // triggering its own handler; the animated form still reports when the indicator was not yet
    // shown.
    setSelectedSegmentIndex(index, false, false);
}

void WJSegmentedControl::setSelectedSegmentIndex(int index, bool animated)
{
    setSelectedSegmentIndex(index, animated, false);
}

// Stores the index without a range check; touchesEnded() checks taps before calling, and other
// callers must pass a valid section or -1. The index is set first because drawing, scrolling and
// placing all read it from the member.
void WJSegmentedControl::setSelectedSegmentIndex(int index, bool animated, bool notify)
{
    selectedSegmentIndex_ = index;
    if (index == -1) {
        // Clearing the selection is neither animated nor reported. The redraw that follows returns
        // the last chosen section to its normal colour or image.
        for (UIView* indicator : {strip_, box_, arrow_})
            indicator->removeFromSuperview();
        redraw();
        return;
    }
    // Whether the indicator was in the row before this change redraws it.
    const bool wasShown = indicatorShown();
    // Titles and images change at once, while the indicator keeps its old place as the start of
    // the animation.
    redraw(false);
    scrollToSelectedSegmentIndex();
    if (!animated) {
        UIView::performWithoutAnimation([this] { placeIndicator(); });
        if (notify)
            notifyForSegmentChangeToIndex(index);
        return;
    }
    if (!wasShown) {
        // Not in the row yet: it appears in place, and the change is always reported.
        setSelectedSegmentIndex(index, false, true);
        return;
    }
    // Reported when the movement starts, not when it ends; the handler already sees the new index.
    if (notify)
        notifyForSegmentChangeToIndex(index);
    UIView::animate(kMoveSeconds, 0, UIView::CurveLinear, [this] { placeIndicator(); });
}

// Target actions run before the block. They need the control to be in a superview, while the block
// runs either way.
void WJSegmentedControl::notifyForSegmentChangeToIndex(int index)
{
    if (superview())
        sendActionsForControlEvents(ValueChanged);
    if (indexChangeBlock_)
        indexChangeBlock_(index);
}

// Takes x in the coordinates of the row, not of the control. A fixed width of 100 maps 250 to
// section 2; without a width the answer is -1.
int WJSegmentedControl::sectionAt(double x) const
{
    if (!fitted())
        return segmentWidth_ > 0 ? int(x / segmentWidth_) : -1;
    int section = 0;
    double remainder = x;
    for (const float width : segmentWidthsArray_) {
        // With widths 60, 80 and 50, x 100 leaves 40 and then -40, so the answer is 1. A point
        // exactly on a boundary belongs to the section on its left. Beyond the last section the
        // result equals the number of sections, which touchesEnded() rejects.
        remainder -= width;
        if (remainder <= 0)
            break;
        ++section;
    }
    return section;
}

void WJSegmentedControl::touchesEnded(const UITouch& touch)
{
    const QPointF location = touch.locationInView(this);
    ZQLog(QStringLiteral("touchLocation.x %1").arg(location.x(), 0, 'f', 6));
    // A finger lifted outside the control selects nothing.
    if (bounds().contains(location)) {
        // Adds the scrolled distance: a tap at 50 in a row scrolled by 120 is at 170 in the row.
        const int section = sectionAt(location.x() + scrollView_->contentOffset().x());
        const int count = type_ == TypeImages ? int(sectionImages_.size()) : int(sectionTitles_.size());
        // A tap on the section already chosen is ignored, so it sends no second report.
        if (section != selectedSegmentIndex_ && section >= 0 && section < count && touchEnabled_)
            setSelectedSegmentIndex(section, shouldAnimateUserSelection_, true);
    }
    // The base class gets the touch in every case, whether or not the selection changed.
    UIControl::touchesEnded(touch);
}
