#pragma once

#include "ui/UIImage.h"

#include <QRectF>

class UIButton;
class UIGestureRecognizer;
class UIImageView;
class UIView;

// Shows a picture full screen: it grows from where its source view sits to
// the full screen width over a backdrop that fades in; a tap anywhere
// shrinks it back and fades the backdrop out, then posts "dismissDelButton".
// A picture of zero width, or no picture, is not shown (the show operations
// then return null). Main thread only.
class RZAvatarBrowser final {
public:
    static constexpr int kPictureTag = 1;
    static constexpr int kBlackBackdropTag = 800;

    // The full-size `image` from `imageView`'s place, on white; the viewer
    // can later be closed by dismissImage(). Returns the backdrop.
    static UIView* showImage(UIImageView* imageView, const UIImage& image);
    // The image view's own picture, on white.
    static UIView* showImageWithWhiteBackground(UIImageView* imageView);
    // The button's current background picture, on black (tag 800).
    static UIView* showBtnImage(UIButton* button);
    // Closes the viewer holding `recognizer`.
    static void hideImage(UIGestureRecognizer* recognizer);
    // Closes the viewer last opened by showImage, if it is still open; posts
    // "dismissDelButton" in every case.
    static void dismissImage();

    // Where a picture of `pictureSize` ends on a screen of `screenSize`.
    static QRectF fullScreenFrame(const QSizeF& pictureSize, const QSizeF& screenSize);
    // The place the viewers close towards.
    static QRectF oldframe();

    RZAvatarBrowser() = delete;

private:
    static UIView* open(UIView* source, const UIImage& picture, bool black, bool keepTap);
};
