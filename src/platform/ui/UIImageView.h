#pragma once

#include "ui/UIImage.h"
#include "ui/UIView.h"

#include <QList>

class QTimer;

// Shows an image placed by the view's content mode (stretched by default),
// or a highlighted image while highlighted, or plays a list of images as
// frames. Takes no touches unless user interaction is switched on.
class UIImageView : public UIView {
    Q_OBJECT
public:
    explicit UIImageView(QWidget* parent = nullptr);
    explicit UIImageView(const QRectF& frame, QWidget* parent = nullptr);
    // A view the size of the image, at (0, 0).
    explicit UIImageView(const UIImage& image, QWidget* parent = nullptr);
    ~UIImageView() override;

    UIImage image() const;
    void setImage(const UIImage& image);
    UIImage highlightedImage() const;
    void setHighlightedImage(const UIImage& image);
    bool isHighlighted() const;
    void setHighlighted(bool highlighted);

    // Frame animation: the images in turn over `animationDuration` seconds
    // (0: 1/30 s per image), `animationRepeatCount` times (0: until stopped).
    QList<UIImage> animationImages() const;
    void setAnimationImages(const QList<UIImage>& images);
    double animationDuration() const;
    void setAnimationDuration(double seconds);
    int animationRepeatCount() const;
    void setAnimationRepeatCount(int count);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;
    // The image shown now (a frame while animating).
    UIImage displayedImage() const;
    // Plays every frame animation with a repeat count to its end at once
    // (tests finishing all animations); endless ones keep running.
    static void finishAllFrameAnimations();
    // Draws `image` in `bounds` placed by `mode` and clipped to them, as an
    // image view shows it; a view drawing a picture inside its own drawing
    // uses this to show the same pixels.
    static void drawImage(QPainter& painter, const UIImage& image, const QRectF& bounds, ContentMode mode);

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    void init();
    void nextFrame();

    UIImage image_;
    UIImage highlightedImage_;
    bool highlighted_ = false;
    QList<UIImage> frames_;
    double duration_ = 0;
    int repeatCount_ = 0;
    int frame_ = -1;
    int framesShown_ = 0;
    QTimer* timer_ = nullptr;
};
