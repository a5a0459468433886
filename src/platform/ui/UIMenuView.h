#pragma once

#include "ui/UIView.h"

#include <QStringList>
#include <functional>

// The edit menu as drawn: a view covering its window that holds a dark
// rounded bubble of items with a small arrow at the target. A tap on an item
// calls the item handler with its index; a touch anywhere else calls the
// outside handler. Made and placed by UIMenuController.
class UIMenuView final : public UIView {
    Q_OBJECT
public:
    static constexpr double kBubbleHeight = 36;
    static constexpr double kArrowHeight = 7;

    UIMenuView(UIView* window, const QStringList& titles, std::function<void(int)> itemTapped,
               std::function<void()> touchedOutside);

    // Places the bubble over `target` (window coordinates): above it when
    // there is room under the status bar, else below it, else over its
    // visible part; always inside the window.
    void placeAtTarget(const QRectF& target);
    QRectF bubbleFrame() const { return bubble_; }
    bool pointsDown() const { return arrowDown_; }

    void touchesBegan(const UITouch& touch) override;
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    QList<UIView*> items_;
    std::function<void()> touchedOutside_;
    QRectF bubble_;
    double arrowX_ = 0;
    bool arrowDown_ = true;
    bool placedInside_ = false;
};
