#pragma once

#include "ui/UIButton.h"

#include <QPointer>

class UIImageView;
class UITabBarItem;

// A tab button of the custom tab bar: an image button with a badge dot at
// its top right that never shows a pressed look.
class ZQTabBarButton final : public UIButton {
    Q_OBJECT
public:
    explicit ZQTabBarButton(const QRectF& frame = {}, QWidget* parent = nullptr);

    UITabBarItem* item() const;
    void setItem(UITabBarItem* item);
    UIImageView* badgeImageView() const;
    // Shows or hides the badge dot.
    void isShowBadge(bool show);

    // Highlighting is switched off.
    void setHighlighted(bool highlighted) override;

private:
    QPointer<UITabBarItem> item_;
    UIImageView* badgeImageView_ = nullptr;
};
