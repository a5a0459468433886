#pragma once

#include "ui/UIGestureRecognizer.h"
#include "ui/UIView.h"

class UIImageView;
class UILabel;

// One slot's content of a tool bar: an image over a caption. Takes touches
// and clips its subviews.
class KRVToolbarItem : public UIView {
    Q_OBJECT
public:
    explicit KRVToolbarItem(const QRectF& frame, QWidget* parent = nullptr);

    // (0, 5, W, H - 25), aspect fit; null when needImage() answers no.
    UIImageView* imageView() const;
    // (0, H - 20, W, 20), centred; null when needLabel() answers no.
    UILabel* labelView() const;

    // A new single-tap recogniser on the item sending `action` to `target`.
    void addTapTarget(QObject* target, const UIGestureRecognizer::Action& action);

    // Whether the item has an image view / a caption. A subclass answering
    // otherwise builds its parts with the protected constructor.
    virtual bool needImage() const;
    virtual bool needLabel() const;

protected:
    struct DeferParts {};
    // Leaves the parts to buildParts(), which a subclass calls from its own
    // constructor so that its answers to needImage() and needLabel() count.
    KRVToolbarItem(const QRectF& frame, DeferParts, QWidget* parent = nullptr);
    void buildParts();

private:
    UIImageView* imageView_ = nullptr;
    UILabel* labelView_ = nullptr;
};
