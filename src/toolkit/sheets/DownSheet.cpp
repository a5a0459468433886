/*
 * Shows a menu as a full-screen view holding a table that grows from zero height to the menu size
 * and shrinks back on closing. The constructor fixes the geometry, build() places the flat table
 * and open() animates it, while showInView() puts the sheet on screen. Section 0 shows listData_
 * and section 1 the single cancel row. A chosen row and a tap on the dimmed area both close
 * through tappedCancel(), whose closing_ flag lets only the first one through.
 */
#include "toolkit/sheets/DownSheet.h"

#include "toolkit/look/UIColorRGBA.h"
#include "toolkit/sheets/DownSheetCell.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIScreen.h"
#include "ui/UITapGestureRecognizer.h"
#include "ui/UIViewController.h"
#include "ui/UIWindow.h"

namespace {

constexpr double kEntryHeight = 44;
constexpr double kFadeSeconds = 0.5;
constexpr double kGrowSeconds = 0.25;
constexpr double kDimAlpha = 0.25;
constexpr double kCornerRadius = 5;

} // namespace

void DownSheetDelegate::didSelectIndex(DownSheet*, int) {}

DownSheet::DownSheet(const QList<DownSheetModelPtr>& list, const QSizeF& menuSize, int menuLayoutType,
                     int menuDirectionType, double menuOffsetX, double menuOffsetY)
    : UIView(UIScreen::mainScreen().bounds())
{
    const double width = menuSize.width() == 0 ? Style::kScreenWidth : menuSize.width();
    // With a height of 0, three rows give 44 * 3 = 132 points. The size, layout, direction and
    // offsets must all be stored before build(), which reads them to place the table.
    const double height = menuSize.height() == 0 ? kEntryHeight * double(list.size()) : menuSize.height();
    menuSize_ = QSizeF(width, height);
    menuLayoutType_ = menuLayoutType;
    menuDirectionType_ = menuDirectionType;
    menuOffsetX_ = menuOffsetX;
    menuOffsetY_ = menuOffsetY;
    build(list);
}

DownSheet::DownSheet(const QList<DownSheetModelPtr>& list, double height)
    : DownSheet(list, QSizeF(Style::kScreenWidth, height), LayoutLeft, FromBottom, 0, 0)
{
}

// This form never calls build(), so table_ stays null; reloadData() and tappedCancel() check for
// that.
DownSheet::DownSheet(const QRectF& frame) : UIView(frame) {}

DownSheet::~DownSheet() = default;

void DownSheet::build(const QList<DownSheetModelPtr>& list)
{
    animate(kFadeSeconds, [this] { setBackgroundColor(UIColorRGBA::colorWith255White(0, kDimAlpha)); });

    const QRectF sheet = frame();
    double x = 0;
    // On a sheet 375 wide with a menu of 300 and no offset, x is 37.5 centred, 0 at the left and
    // 75 at the right. A positive offset moves the menu rightwards in each layout. An unknown
    // layout value leaves x at 0 and ignores the offset.
    switch (menuLayoutType_) {
    case LayoutCenter:
        x = (sheet.width() - menuSize_.width()) / 2 + menuOffsetX_;
        break;
    case LayoutLeft:
        x = menuOffsetX_;
        break;
    case LayoutRight:
        x = sheet.width() - menuSize_.width() + menuOffsetX_;
        break;
    default:
        break;
    }
    double y = 0;
    // The table starts on the edge it grows from: on a sheet 667 high with no offset, y is 667
    // from the bottom and 0 from the top.
    if (menuDirectionType_ == FromBottom)
        y = sheet.height() - menuOffsetY_;
    else if (menuDirectionType_ == FromTop)
        y = menuOffsetY_;

    // The height is 0 so that nothing of the menu shows until open() grows it.
    table_ = new UITableView(QRectF(x, y, menuSize_.width(), 0), UITableView::Style::Plain);
    table_->setDataSource(this);
    table_->setDelegate(this);
    table_->setSeparatorStyle(UITableView::SeparatorStyle::None);
    table_->setScrollEnabled(false);
    table_->setBackgroundColor(Style::clearColor());
    table_->setBorderColor(Style::clearColor());
    table_->setCornerRadius(kCornerRadius);
    table_->setClipsToBounds(true);
    table_->registerClass<DownSheetCell>(QString::fromLatin1(kCellIdentifier));
    listData_ = list;
    addSubview(table_);
    open();
}

void DownSheet::open()
{
    auto* tap = new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) { tappedCancel(); });
    // As the recogniser's delegate, the sheet can refuse touches on the table, so that tapping a
    // row selects it instead of just closing the menu.
    tap->setDelegate(this);
    addGestureRecognizer(tap);
    animate(kFadeSeconds, [this] {
        animate(kGrowSeconds, [this] {
            QRectF f = table_->frame();
            // From the bottom, the top edge moves up by the menu height while the lower edge stays
            // put: a 128 point menu starting at y 667 ends at y 539. From the top, only the height
            // changes.
            if (menuDirectionType_ == FromBottom)
                f = QRectF(f.x(), f.y() - menuSize_.height(), f.width(), menuSize_.height());
            else if (menuDirectionType_ == FromTop)
                f.setHeight(menuSize_.height());
            table_->setFrame(f);
        });
    });
}

void DownSheet::showInView(UIViewController* controller)
{
    UIView* host = controller ? controller->view() : nullptr;
    if (!host)
        host = UIApplication::sharedApplication().lastContentWindow();
    // With neither a controller view nor a window, the sheet is left without a superview.
    if (host)
        host->addSubview(this);
}

void DownSheet::reloadData(const QList<DownSheetModelPtr>& list)
{
    // Only the rows change; menuSize_ and the table's frame keep the values worked out from the
    // first list.
    listData_ = list;
    if (table_)
        table_->reloadData();
}

void DownSheet::tappedCancel()
{
    if (closing_ || !table_)
        return;
    // Nothing resets this flag, so a sheet can be closed once and is not meant to be opened again.
    closing_ = true;
    QPointer<DownSheet> self(this);
    animate(
        kFadeSeconds,
        [this] {
            QRectF f = table_->frame();
            // Undoes the growth in open(): from the bottom, y returns to the starting edge (539 +
            // 128 = 667) as the height falls to 0; otherwise the top edge stays where it is.
            if (menuDirectionType_ == FromBottom)
                f = QRectF(f.x(), f.y() + menuSize_.height(), f.width(), 0);
            else
                f.setHeight(0);
            table_->setFrame(f);
        },
        [self](bool) {
            // The sheet may be destroyed before the animation ends, so the completion holds it
            // weakly.
            if (self)
                self->removeFromSuperview();
        });
}

UITableView* DownSheet::view() const { return table_; }
QList<DownSheetModelPtr> DownSheet::listData() const { return listData_; }
DownSheetDelegate* DownSheet::delegate() const { return delegate_.get(); }
void DownSheet::setDelegate(DownSheetDelegate* delegate) { delegate_.set(delegate); }
DownSheetModelPtr DownSheet::cancelItemModel() const { return cancelItemModel_; }
// The model is only stored and the table is not reloaded, so set it before the cancel row's cell
// is made.
void DownSheet::setCancelItemModel(const DownSheetModelPtr& model) { cancelItemModel_ = model; }
QSizeF DownSheet::menuSize() const { return menuSize_; }
bool DownSheet::isClosing() const { return closing_; }

int DownSheet::numberOfSectionsInTableView(UITableView*)
{
    return 2;
}

int DownSheet::numberOfRowsInSection(UITableView*, int section)
{
    return section == 0 ? int(listData_.size()) : 1;
}

double DownSheet::heightForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    return indexPath.section == 0 ? kRowHeight : kCancelRowHeight;
}

UITableViewCell* DownSheet::cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    // The cast relies on build() having registered DownSheetCell under this identifier.
    auto* cell = static_cast<DownSheetCell*>(
        tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(kCellIdentifier)));
    // value() yields a null model for a row outside the list, and setData() accepts null.
    cell->setData(indexPath.section == 1 ? cancelItemModel_ : listData_.value(indexPath.row));
    cell->setAlpha(0.5);
    return cell;
}

void DownSheet::didSelectRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    // A row chosen while the sheet already closes is not reported again.
    if (closing_)
        return;
    // Closing comes first, so closing_ is already set when the delegate runs and a delegate that
    // closes the sheet itself changes nothing.
    tappedCancel();
    if (DownSheetDelegate* delegate = delegate_.get())
        delegate->didSelectIndex(this, indexPath.section == 1 ? -1 : indexPath.row);
}

bool DownSheet::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*, const UITouch& touch)
{
    // A touch on the table or one of its cells carries that view instead of the sheet, so it is
    // refused here.
    return touch.view == this;
}
