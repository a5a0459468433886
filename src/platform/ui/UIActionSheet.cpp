/*
 * Builds a bottom sheet of choices on top of UIAlertBase. The constructor turns titles into
 * buttons and records which index plays which role; buildContents later reads those roles to lay
 * out a main group and a separate cancel group. The groups it stores are also what touchesEnded
 * tests to tell a tap beside the sheet from one on it. Events go out through the notify overrides,
 * which pass them to the delegate if there is one.
 */
#include "ui/UIActionSheet.h"

#include "ui/Style.h"
#include "ui/UIButton.h"

namespace {

constexpr qreal kMargin = 8;
constexpr qreal kRowHeight = 57;
constexpr qreal kTitlePadding = 14;
constexpr qreal kHairline = 0.5;
constexpr qreal kCornerRadius = 4;
constexpr qreal kTitleFontSize = 13;
constexpr qreal kButtonFontSize = 20;

} // namespace

void UIActionSheetDelegate::actionSheet(UIActionSheet*, int) {}
void UIActionSheetDelegate::willPresentActionSheet(UIActionSheet*) {}
void UIActionSheetDelegate::didPresentActionSheet(UIActionSheet*) {}
void UIActionSheetDelegate::actionSheetWillDismiss(UIActionSheet*, int) {}
void UIActionSheetDelegate::actionSheetDidDismiss(UIActionSheet*, int) {}

UIActionSheet::UIActionSheet(const QString& title, UIActionSheetDelegate* delegate,
                             const QString& cancelButtonTitle, const QString& destructiveButtonTitle,
                             const QStringList& otherButtonTitles)
    : UIAlertBase(title)
{
    delegate_.set(delegate);
    // Adding order fixes the indexes: with one destructive title, two others and a cancel title
    // they are 0, 1, 2 and 3. An empty destructive or cancel title adds no button, so the
    // following indexes move down by one.
    if (!destructiveButtonTitle.isEmpty()) destructiveIndex_ = addButtonWithTitle(destructiveButtonTitle);
    for (const QString& other : otherButtonTitles) {
        const int index = addButtonWithTitle(other);
        // Only the first pass sets this; with no other titles it stays -1.
        if (firstOtherIndex_ < 0) firstOtherIndex_ = index;
    }
    if (!cancelButtonTitle.isEmpty()) cancelIndex_ = addButtonWithTitle(cancelButtonTitle);
}

UIActionSheet::~UIActionSheet() = default;

UIActionSheet* UIActionSheet::showInView(UIView* view, const QString& title, const QString& cancelButtonTitle,
                                         const QString& destructiveButtonTitle,
                                         const QStringList& otherButtonTitles, Completion completion)
{
    auto* sheet = new UIActionSheet(title, nullptr, cancelButtonTitle, destructiveButtonTitle, otherButtonTitles);
    // Set before the sheet is shown, as with a null delegate this is how the caller learns the
    // choice.
    sheet->setCompletion(std::move(completion));
    sheet->showInView(view);
    return sheet;
}

UIActionSheetDelegate* UIActionSheet::delegate() const { return delegate_.get(); }
void UIActionSheet::setDelegate(UIActionSheetDelegate* delegate) { delegate_.set(delegate); }
int UIActionSheet::destructiveButtonIndex() const { return destructiveIndex_; }

void UIActionSheet::setDestructiveButtonIndex(int index)
{
    // Checked against the buttons present now, so a button must be added before its index is set
    // here; anything out of range means none.
    destructiveIndex_ = index >= 0 && index < buttons_.size() ? index : -1;
}

int UIActionSheet::firstOtherButtonIndex() const { return firstOtherIndex_; }

void UIActionSheet::showInView(UIView* view)
{
    Q_UNUSED(view)
    present();
}

UIPresentable::Kind UIActionSheet::presentationKind() const { return Kind::ActionSheet; }
QString UIActionSheet::presentedMessage() const { return {}; }

void UIActionSheet::touchesEnded(const UITouch& touch)
{
    // Only taps on the dimmed screen reach the sheet's own view.
    const QPointF p = touch.locationInView(this);
    // Group frames and the touch point share the sheet's coordinates. The margins and the gap
    // between the two groups lie in no group, so a tap there counts as outside.
    for (UIView* group : groups_)
        if (group->frame().contains(p)) return;
    // Goes the same way as a tap on the cancel button. Without a cancel button the tap does
    // nothing.
    if (cancelButtonIndex() >= 0) buttonTapped(cancelButtonIndex());
}

void UIActionSheet::notifyWillPresent()
{
    if (delegate_) delegate_->willPresentActionSheet(this);
}

void UIActionSheet::notifyDidPresent()
{
    if (delegate_) delegate_->didPresentActionSheet(this);
}

void UIActionSheet::notifyClicked(int index)
{
    if (delegate_) delegate_->actionSheet(this, index);
}

void UIActionSheet::notifyWillDismiss(int index)
{
    if (delegate_) delegate_->actionSheetWillDismiss(this, index);
}

void UIActionSheet::notifyDidDismiss(int index)
{
    if (delegate_) delegate_->actionSheetDidDismiss(this, index);
}

void UIActionSheet::buildContents()
{
    // Old groups go first, and the list is emptied with them, so that touchesEnded never meets a
    // deleted view.
    qDeleteAll(groups_);
    groups_.clear();
    const qreal width = bounds().width() - 2 * kMargin;
    const auto makeGroup = [this] {
        auto* group = new UIView(this);
        group->setBackgroundColor(Style::whiteColor());
        group->setCornerRadius(kCornerRadius);
        group->setClipsToBounds(true);
        groups_.append(group);
        return group;
    };
    const auto addRow = [&](UIView* group, int index, qreal y) {
        const bool bold = index == cancelButtonIndex();
        const QColor color = index == destructiveIndex_ ? Style::redColor() : Style::systemTintColor();
        // Weight and colour are chosen separately: bold follows the cancel index, red the
        // destructive one.
        UIButton* b = makeButton(index, bold ? Style::boldSystemFont(kButtonFontSize)
                                             : Style::systemFont(kButtonFontSize),
                                 color, group);
        b->setFrame(QRectF(0, y, width, kRowHeight));
    };

    // The title and every button but cancel, in index order.
    UIView* main = nullptr;
    // The height used so far in the main group, which ends up as the group's own height.
    qreal y = 0;
    if (!title().isEmpty()) {
        main = makeGroup();
        const qreal h = addTextLabel(title(), Style::boldSystemFont(kTitleFontSize), Style::grayColor(),
                                     kMargin, kTitlePadding, width - 2 * kMargin, main);
        // Padding above and below the text: a title 16 points high gives 44.
        y = h + 2 * kTitlePadding;
    }
    for (int i = 0; i < buttons_.size(); ++i) {
        if (i == cancelButtonIndex()) continue;
        if (!main) main = makeGroup();
        // A hairline is drawn only below something. After a title ending at 44, the line lies at
        // 44, the row starts at 44.5 and y becomes 101.5; without a title the first row starts at
        // 0 and y becomes 57.
        if (y > 0) addSeparator(QRectF(0, y, width, kHairline), main);
        addRow(main, i, y > 0 ? y + kHairline : 0);
        y += (y > 0 ? kHairline : 0) + kRowHeight;
    }
    // Placed from the bottom up. In a height of 600 the cancel group spans 535 to 592, and the
    // main group then ends at 527, one margin above it.
    qreal bottom = bounds().height() - kMargin;
    if (cancelButtonIndex() >= 0) {
        UIView* cancel = makeGroup();
        addRow(cancel, cancelButtonIndex(), 0);
        cancel->setFrame(QRectF(kMargin, bottom - kRowHeight, width, kRowHeight));
        bottom -= kRowHeight + kMargin;
    }
    // Framed last, since its height is known only once the rows are in. It is null when there is
    // neither a title nor a button besides cancel.
    if (main) main->setFrame(QRectF(kMargin, bottom - y, width, y));
}
