/*
 * Runs a full-screen pager over a list of photos. The constructor builds a horizontally paging
 * collection view with a bar on top; setAssetsArray then loads the pages and jumps to the stored
 * current page, so setCurrentPage has to come first. When a swipe comes to rest, the offset is
 * turned into a page number and updateStatus refreshes the counter and the tick. The tick is read
 * from the picker, and a tap on it travels back through the delegate.
 */
#include "photos/QMPhotoBrowser.h"

#include "photos/QMImagePickerController.h"
#include "photos/QMPhotoBrowserCell.h"
#include "photos/QMPromptView.h"
#include "photos/QMUtil.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIButton.h"
#include "ui/UICollectionViewFlowLayout.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UIWindow.h"

#include <cmath>

// Empty defaults let a delegate override only one of the two.
void QMPhotoBrowserDelegate::photoBrowserDidSelectAtIndex(QMPhotoBrowser*, int) {}
void QMPhotoBrowserDelegate::photoBrowserDidDeselectAtIndex(QMPhotoBrowser*, int) {}

namespace {
const QString kBrowserCellIdentifier = QStringLiteral("QMPhotoBrowserCell");
}

QMPhotoBrowser::QMPhotoBrowser(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    setBackgroundColor(QMUtil::getColor(QStringLiteral("282828")));
    setAutoresizesSubviews(true);
    const double w = frame.width();
    const double h = frame.height();

    auto* layout = new UICollectionViewFlowLayout;
    layout->setScrollDirection(UICollectionViewFlowLayout::ScrollDirection::Horizontal);
    // Both spacings must stay 0: reloadPhotoeData and scrollViewDidEndDecelerating take a page to
    // be exactly one view width, so a spacing of 5 would put page 3 off by 15.
    layout->setMinimumLineSpacing(0);
    layout->setMinimumInteritemSpacing(0);
    // Pages are 20 wider than the screen area and the view starts at -10, which leaves a gap
    // between neighbouring photos during a swipe. With a frame 320 wide, a page is 340; the cell
    // insets its picture by 10, so the photo lands at x = 0 and fills 320.
    layout->setItemSize(QSizeF(w + 20, h));
    collectionView_ = new UICollectionView(QRectF(-10, 0, w + 20, h), layout);
    collectionView_->setPagingEnabled(true);
    collectionView_->setShowsHorizontalScrollIndicator(false);
    collectionView_->setShowsVerticalScrollIndicator(false);
    collectionView_->setBackgroundColor(Style::clearColor());
    // Width and height are captured by value because the factory runs later, when the collection
    // view needs cells and the constructor's locals are gone.
    collectionView_->registerClass(kBrowserCellIdentifier, [w, h] { return new QMPhotoBrowserCell(QRectF(0, 0, w + 20, h)); });
    collectionView_->setDataSource(this);
    collectionView_->setDelegate(this);
    addSubview(collectionView_);

    // Added after the pages, so the bar lies over them.
    topView_ = new UIView(QRectF(0, 0, w, 64));
    topView_->setBackgroundColor(Style::rgba(0, 0, 0, 0.8));
    addSubview(topView_);

    const UIImage cancel = UIImage::imageNamed(QStringLiteral("camera_edit_cut_cancel"));
    closeButton_ = new UIButton(UIButton::ButtonType::Custom);
    closeButton_->setImage(cancel, UIControl::StateNormal);
    closeButton_->setImage(UIImage::imageNamed(QStringLiteral("camera_edit_cut_cancel_highlighted")),
                           UIControl::StateHighlighted);
    // Centres the icon in the lower 44 points of the 64-point bar. An icon 24 high gives floor(10)
    // + 20 = 30, so it spans 30 to 54, with 10 left below.
    closeButton_->setFrame(QRectF(10, std::floor((44 - cancel.size().height()) / 2) + 20, cancel.size().width(),
                                  cancel.size().height()));
    closeButton_->addTarget(this, [this] { closePhotoBrower(); }, UIControl::TouchUpInside);
    topView_->addSubview(closeButton_);

    numberLabel_ = new UILabel(QRectF(std::floor((w - 100) / 2), 32, 100, 20));
    numberLabel_->setTextColor(Style::whiteColor());
    numberLabel_->setTextAlignment(NSTextAlignment::Center);
    numberLabel_->setFont(Style::systemFont(17));
    numberLabel_->setBackgroundColor(Style::clearColor());
    numberLabel_->setText(QStringLiteral("0/0"));
    topView_->addSubview(numberLabel_);

    const UIImage check = UIImage::imageNamed(QStringLiteral("photo_check_default"));
    checkButton_ = new UIButton(UIButton::ButtonType::Custom);
    checkButton_->setBackgroundImage(check, UIControl::StateNormal);
    checkButton_->setBackgroundImage(UIImage::imageNamed(QStringLiteral("photo_check_selected")),
                                     UIControl::StateSelected);
    // Takes its vertical centre from the close button, whose frame must therefore be set earlier.
    // The right edge stays 10 from the bar's edge whatever the icon's width.
    checkButton_->setFrame(QRectF(w - 10 - check.size().width(),
                                  closeButton_->frame().center().y() - check.size().height() / 2,
                                  check.size().width(), check.size().height()));
    checkButton_->setExclusiveTouch(true);
    checkButton_->addTarget(this, [this] { photoDidChecked(); }, UIControl::TouchUpInside);
    topView_->addSubview(checkButton_);
}

QMPhotoBrowser::~QMPhotoBrowser() = default;

void QMPhotoBrowser::setDelegate(QMPhotoBrowserDelegate* delegate)
{
    delegate_.set(delegate);
}

void QMPhotoBrowser::setPickerController(QMImagePickerController* picker)
{
    picker_ = picker;
}

void QMPhotoBrowser::setCurrentPage(int page)
{
    // Only remembers the page; nothing scrolls until the next reloadPhotoeData.
    currentPage_ = page;
}

int QMPhotoBrowser::currentPage() const
{
    return currentPage_;
}

void QMPhotoBrowser::setAssetsArray(const QList<ALAsset>& assets)
{
    // An unchanged list returns early, so the view does not jump back while it is being used.
    // hasAssets_ tells "never set" from "set to empty": without it a first empty list would equal
    // the default and skip the reload.
    if (hasAssets_ && assets == assets_)
        return;
    assets_ = assets;
    hasAssets_ = true;
    reloadPhotoeData();
}

QList<ALAsset> QMPhotoBrowser::assetsArray() const
{
    return assets_;
}

void QMPhotoBrowser::show(bool animated)
{
    UIWindow* window = UIApplication::sharedApplication().keyWindow();
    if (!window)
        return;
    if (!animated) {
        window->addSubview(this);
        return;
    }
    // Placed one screen height down before it joins the window, so it is not seen at its final
    // position before sliding up to top 0.
    QRectF start = frame();
    start.moveTop(Style::kScreenHeight);
    setFrame(start);
    window->addSubview(this);
    UIView::animate(kAnimationSeconds, [this] {
        QRectF end = frame();
        end.moveTop(0);
        setFrame(end);
    });
}

void QMPhotoBrowser::hide(bool animated)
{
    if (!animated) {
        removeFromSuperview();
        return;
    }
    // The completion runs after the slide, and the browser may have been deleted by then; the
    // QPointer turns that case into a no-op.
    QPointer<QMPhotoBrowser> self(this);
    UIView::animate(kAnimationSeconds, [this] {
        QRectF end = frame();
        end.moveTop(Style::kScreenHeight);
        setFrame(end);
    }, [self](bool) {
        if (self)
            self->removeFromSuperview();
    });
}

void QMPhotoBrowser::closePhotoBrower()
{
    hide(true);
}

void QMPhotoBrowser::photoDidChecked()
{
    // The limit blocks ticking only, so a full selection can still be reduced. With a maximum of
    // 9, the ninth tick passes (8 >= 9 is false) and the tenth is refused with the prompt. The
    // cast keeps the comparison signed on both sides.
    if (!checkButton_->isSelected() && picker_
        && picker_->selectedAssetArray().size() >= qsizetype(picker_->maximumNumberOfSelection())) {
        QMPromptView::showWithImageName(QStringLiteral("picker_alert_sigh"),
                                        QMImagePickerController::limitMessage(picker_->maximumNumberOfSelection()));
        return;
    }
    if (delegate_) {
        // The button's state before the flip decides which callback is sent, so the flip below has
        // to stay after this block. The button is changed locally here; the next updateStatus sets
        // it from the picker's answer.
        if (checkButton_->isSelected())
            delegate_->photoBrowserDidDeselectAtIndex(this, currentPage_);
        else
            delegate_->photoBrowserDidSelectAtIndex(this, currentPage_);
    }
    checkButton_->setSelected(!checkButton_->isSelected());
}

void QMPhotoBrowser::didScrollToPage(int page)
{
    currentPage_ = page;
    updateStatus();
}

void QMPhotoBrowser::updateStatus()
{
    // Pages count from 0 but are shown from 1: page 2 of 9 photos reads "3/9".
    numberLabel_->setText(QStringLiteral("%1/%2").arg(currentPage_ + 1).arg(assets_.size()));
    // A page outside the list would make at() fail, for instance with an empty list; the check
    // button then keeps its last state.
    if (currentPage_ >= 0 && currentPage_ < assets_.size())
        checkButton_->setSelected(assetIsSelected(assets_.at(currentPage_).assetURL()));
}

bool QMPhotoBrowser::assetIsSelected(const QUrl& assetURL) const
{
    // Without a picker, or once it has been destroyed, every photo counts as not selected.
    return picker_ && picker_->assetIsSelected(assetURL);
}

void QMPhotoBrowser::reloadPhotoeData()
{
    collectionView_->reloadData();
    // Lays the pages out first, so the jump is made against the new content. Page 2 with a view
    // 340 wide means offset 680. Setting the offset in code brings no end-of-deceleration call,
    // hence the explicit updateStatus.
    collectionView_->layoutIfNeeded();
    collectionView_->setContentOffset(QPointF(currentPage_ * collectionView_->frame().width(), 0));
    updateStatus();
}

int QMPhotoBrowser::numberOfItemsInSection(UICollectionView*, int)
{
    return int(assets_.size());
}

UICollectionViewCell* QMPhotoBrowser::cellForItemAtIndexPath(UICollectionView* collectionView,
                                                            const IndexPath& indexPath)
{
    auto* cell = static_cast<QMPhotoBrowserCell*>(
        collectionView->dequeueReusableCellWithReuseIdentifier(kBrowserCellIdentifier, indexPath));
    // An index past the end returns the dequeued cell as it is instead of reading beyond the list.
    if (indexPath.item() < assets_.size())
        cell->setAsset(assets_.at(indexPath.item()));
    return cell;
}

void QMPhotoBrowser::scrollViewDidEndDecelerating(UIScrollView* scrollView)
{
    const double x = scrollView->contentOffset().x();
    const float w = float(scrollView->frame().width());
    // A negative offset from a bounce at the first page is ignored, and the width test avoids
    // dividing by zero. At rest on offset 680 with a width of 340 the page is 2.
    if (x >= 0 && w > 0)
        didScrollToPage(int(x / w));
}
