/*
 * Builds the emoji panel: a FaceView with its pages side by side in a paging scroll view, page
 * dots and a bottom bar with the send button. Both constructors end in loadSubviews, which creates
 * the views the other methods rely on. Scrolling comes back through scrollViewDidScroll to move
 * the dots, and a tap on send goes to the panel's delegate. loadRecent reads the faces that
 * FaceView stored in UserDefaults, while addRecentFaceArray keeps a separate list in memory.
 */
#include "im/composer/FacePanelView.h"

#include "foundation/UserDefaults.h"
#include "im/composer/FaceView.h"
#include "toolkit/look/UIColorRGBA.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UIPageControl.h"
#include "ui/UIScreen.h"
#include "ui/UITapGestureRecognizer.h"

namespace {

double screenWidth() { return UIScreen::mainScreen().bounds().width(); }

} // namespace

void FacePanelDelegate::sendMessage() {}

FacePanelView::FacePanelView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    loadSubviews(new FaceView);
}

FacePanelView::FacePanelView(const QRectF& frame, const QVariantList& faceList, QWidget* parent)
    : UIView(frame, parent)
{
    loadSubviews(new FaceView(faceList));
}

FacePanelView::~FacePanelView()
{
    // The scroll view reports offsets while it is torn down.
    if (scrollView_)
        scrollView_->setDelegate(nullptr);
}

void FacePanelView::loadSubviews(FaceView* face)
{
    // The screen's width is used, not the frame's, because FaceView sizes its pages by the screen
    // too; a scroll step must equal one grid page.
    const double w = screenWidth();
    const double h = frame().height();
    face_ = face;

    scrollView_ = new UIScrollView(QRectF(0, 0, w, face_->height()));
    scrollView_->setContentSize(QSizeF(face_->width(), face_->height()));
    scrollView_->setPagingEnabled(true);
    scrollView_->setDelegate(this);
    scrollView_->setClipsToBounds(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->addSubview(face_);
    addSubview(scrollView_);

    page_ = new UIPageControl;
    page_->setPageIndicatorTintColor(UIColorRGBA::colorWith255Red(170, 170, 170, 1));
    page_->setCurrentPageIndicatorTintColor(UIColorRGBA::colorWith255Red(170, 170, 170, 0.5));
    page_->setNumberOfPages(face_->pages());
    // The dots are centred on x (W - 10) / 2; the control is as wide as they
    // are, since a view of no width shows nothing here.
    const double dots = page_->sizeForNumberOfPages(face_->pages()).width();
    // With a grid 172 high the dots start at y 146 and end 10 points above the scroll view's
    // bottom.
    page_->setFrame(QRectF((w - 10) / 2 - dots / 2, scrollView_->frame().height() - 16 - 10, dots, 16));
    addSubview(page_);
    setClipsToBounds(true);

    // Placed from the panel's own height, so a frame of at least 172 + 40 = 212 points keeps the
    // bar off the grid.
    auto* bar = new UIView(QRectF(0, h - kBarHeight, w, kBarHeight));
    bar->setBackgroundColor(Qt::white);
    auto* line = new UIView(QRectF(0, 0, w, 0.5));
    line->setBackgroundColor(UIColorRGBA::colorWith255Red(230, 230, 230, 1));
    bar->addSubview(line);
    sendButton_ = new UIButton(QRectF(w - 70, 5, 70, 30));
    sendButton_->setTitle(QStringLiteral("发送"));
    sendButton_->setTitleColor(UIColorRGBA::colorWithHexStringToColor(QStringLiteral("#1cbf9b")));
    sendButton_->setTag(kSendTag);
    sendButton_->addTarget(this, [this](UIControl* sender) { buttonAction(sender); }, UIControl::TouchUpInside);
    bar->addSubview(sendButton_);
    addSubview(bar);
}

void FacePanelView::scrollViewDidScroll(UIScrollView* scrollView)
{
    const int pageWidth = int(screenWidth());
    // Whole division changes the dot only when a page has fully arrived: on a 375-point screen,
    // offset 374 is still page 0 and 375 is page 1. The check on the width prevents a division by
    // zero.
    if (pageWidth > 0)
        page_->setCurrentPage(int(scrollView->contentOffset().x()) / pageWidth);
}

void FacePanelView::buttonAction(UIControl*)
{
    if (FacePanelDelegate* target = facePanelDelegate_.get())
        target->sendMessage();
}

void FacePanelView::loadRecent()
{
    const QStringList stored =
        UserDefaults::standard().objectForKey(QLatin1String(FaceView::kRecentKey)).toStringList();
    const double h = frame().height();
    for (int i = 0; i < stored.size(); ++i) {
        // Faces stand 40 points apart from x 80, so the third one (i = 2) is at 160.
        auto* image = new UIImageView(QRectF(i * 40 + 80, h - 43, 33, 33));
        image->setImage(UIImage::imageNamed(stored.at(i)));
        image->setUserInteractionEnabled(true);
        image->addGestureRecognizer(
            new UITapGestureRecognizer(this, [this](UIGestureRecognizer* r) { tapAction(r); }));
        image->setTag(i);
        addSubview(image);
    }
}

void FacePanelView::addRecentFaceArray(const QString& imageName)
{
    // At the limit of 4 the last and oldest name makes room: a, b, c, d with e added becomes e, a,
    // b, c. A name already listed is added again.
    if (recentFaceArray_.size() >= FaceView::kRecentLimit)
        recentFaceArray_.removeAt(FaceView::kRecentLimit - 1);
    recentFaceArray_.prepend(imageName);
    for (int i = 0; i < recentFaceArray_.size(); ++i) {
        auto* image = new UIImageView(QRectF(i * 43 + 100, 0, 33, 33));
        image->setImage(UIImage::imageNamed(recentFaceArray_.at(i)));
        addSubview(image);
    }
}

void FacePanelView::tapAction(UIGestureRecognizer*) {}
