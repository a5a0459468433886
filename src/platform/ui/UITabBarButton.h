#pragma once

#include "ui/UIView.h"

#include <QPointer>

class UIImageView;
class UILabel;
class UITabBar;
class UITabBarItem;

// The button a tab bar shows for one item: the image over the title, and the
// badge at the image's top right. A touch that ends on it selects the item.
class UITabBarButton final : public UIView {
    Q_OBJECT
public:
    UITabBarButton(UITabBar* bar, UITabBarItem* item);

    UITabBarItem* item() const;
    bool isSelected() const;
    void setSelected(bool selected);
    // Shows the item's current title, images and badge.
    void refresh();

    UILabel* titleLabel() const;
    UIImageView* imageView() const;
    UILabel* badgeLabel() const;

    void layoutSubviews() override;
    void touchesBegan(const UITouch& touch) override;
    void touchesEnded(const UITouch& touch) override;
    void touchesCancelled(const UITouch& touch) override;

    static constexpr double kTitleFontSize = 10;
    static constexpr double kBadgeFontSize = 13;

private:
    QPointer<UITabBar> bar_;
    QPointer<UITabBarItem> item_;
    bool selected_ = false;
    bool pressed_ = false;
    UIImageView* imageView_ = nullptr;
    UILabel* titleLabel_ = nullptr;
    UILabel* badgeLabel_ = nullptr;
};
