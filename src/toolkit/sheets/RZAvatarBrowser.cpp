/*
 * Opens a picture viewer on the key window and closes it again. The three show operations differ
 * in picture, backdrop colour and whether their tap is remembered; all go through open(), which
 * records the source's place, builds the views and animates them in. Closing needs just the
 * recogniser: its view is the backdrop, and the picture is found inside it by tag. The recorded
 * place and the remembered tap are shared statics, so a later opening changes where earlier
 * viewers shrink to.
 */
#include "toolkit/sheets/RZAvatarBrowser.h"

#include "foundation/NotificationCenter.h"
#include "toolkit/base/ToolkitEvents.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UIScreen.h"
#include "ui/UITapGestureRecognizer.h"
#include "ui/UIWindow.h"

#include <QPointer>

namespace {

constexpr double kDuration = 0.3;

// Shared by every opening: the closing animations return to the place the
// latest opening recorded.
QRectF& sharedOldFrame()
{
    static QRectF frame;
    return frame;
}

// The tap recogniser of the viewer last opened by showImage.
QPointer<UIGestureRecognizer>& keptTap()
{
    static QPointer<UIGestureRecognizer> tap;
    return tap;
}

// Null is accepted: the animation then changes nothing, but its completion still posts
// PictureViewerClosed. The guard covers a backdrop destroyed before the completion runs.
void closeViewer(UIView* backdrop)
{
    QPointer<UIView> guard(backdrop);
    UIView::animate(
        kDuration,
        [backdrop] {
            if (!backdrop)
                return;
            if (UIView* picture = backdrop->viewWithTag(RZAvatarBrowser::kPictureTag))
                picture->setFrame(sharedOldFrame());
            backdrop->setAlpha(0);
        },
        [guard](bool) {
            if (guard)
                guard->removeFromSuperview();
            Events::post(Events::PictureViewerClosed{});
        });
}

} // namespace

UIView* RZAvatarBrowser::showImage(UIImageView* imageView, const UIImage& image)
{
    return open(imageView, image, false, true);
}

UIView* RZAvatarBrowser::showImageWithWhiteBackground(UIImageView* imageView)
{
    return open(imageView, imageView ? imageView->image() : UIImage(), false, false);
}

UIView* RZAvatarBrowser::showBtnImage(UIButton* button)
{
    return open(button, button ? button->currentBackgroundImage() : UIImage(), true, false);
}

UIView* RZAvatarBrowser::open(UIView* source, const UIImage& picture, bool black, bool keepTap)
{
    UIWindow* window = UIApplication::sharedApplication().keyWindow();
    // A picture without width has no finite full-screen frame.
    if (!source || !window || picture.isNull() || picture.size().width() <= 0)
        return nullptr;

    const QRectF screen = UIScreen::mainScreen().bounds();
    auto* backdrop = new UIView(QRectF(0, 0, screen.width(), screen.height()));
    backdrop->setBackgroundColor(black ? Style::blackColor() : Style::whiteColor());
    if (black)
        backdrop->setTag(kBlackBackdropTag);
    backdrop->setAlpha(0);

    // Window coordinates also suit the picture's frame, since the backdrop sits at the window's
    // origin.
    sharedOldFrame() = source->convertRectToView(source->bounds(), window);
    auto* pictureView = new UIImageView(sharedOldFrame());
    pictureView->setImage(picture);
    pictureView->setTag(kPictureTag);
    backdrop->addSubview(pictureView);
    window->addSubview(backdrop);

    auto* tap = new UITapGestureRecognizer(backdrop, [](UIGestureRecognizer* r) { hideImage(r); });
    backdrop->addGestureRecognizer(tap);
    // Only showImage asks for this, so dismissImage() does not reach viewers opened by the other
    // two operations.
    if (keepTap)
        keptTap() = tap;

    const QRectF target = fullScreenFrame(picture.size(), screen.size());
    UIView::animate(kDuration, [pictureView, backdrop, target] {
        pictureView->setFrame(target);
        backdrop->setAlpha(1);
    });
    return backdrop;
}

void RZAvatarBrowser::hideImage(UIGestureRecognizer* recognizer)
{
    closeViewer(recognizer ? recognizer->view() : nullptr);
}

void RZAvatarBrowser::dismissImage()
{
    hideImage(keptTap().data());
}

QRectF RZAvatarBrowser::fullScreenFrame(const QSizeF& pictureSize, const QSizeF& screenSize)
{
    // The width fills the screen and the height keeps the proportions: 200x100 on a 400x800 screen
    // becomes 400x200 at y 300. A tall 100x400 becomes 400x1600 at y -400, overflowing equally
    // above and below. A zero width would divide by zero; open() rejects it beforehand.
    const double height = pictureSize.height() * screenSize.width() / pictureSize.width();
    return QRectF(0, (screenSize.height() - height) / 2, screenSize.width(), height);
}

QRectF RZAvatarBrowser::oldframe()
{
    return sharedOldFrame();
}
