#pragma once

#include "ui/UIImage.h"
#include "ui/UIView.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <optional>

class UITabBarButton;
class UITabBarDelegate;
class UITabBarItem;

// The bar of tabs at the bottom of the screen (49 points): one button per
// item, side by side. Views added to the bar lie above its buttons.
class UITabBar : public UIView {
    Q_OBJECT
public:
    // Settings shared by every tab bar; unset values leave the default.
    struct Appearance {
        std::optional<UIImage> backgroundImage;
        std::optional<UIImage> shadowImage;
        std::optional<UIImage> selectionIndicatorImage;
        std::optional<QColor> barTintColor;
        std::optional<QColor> tintColor;
    };
    static Appearance& appearance();
    static void appearanceChanged();

    explicit UITabBar(QWidget* parent = nullptr);
    ~UITabBar() override;

    QList<UITabBarItem*> items() const;
    void setItems(const QList<UITabBarItem*>& items, bool animated = false);
    UITabBarItem* selectedItem() const;
    void setSelectedItem(UITabBarItem* item);

    UITabBarDelegate* delegate() const;
    void setDelegate(UITabBarDelegate* delegate);

    bool isTranslucent() const;              // true by default
    void setTranslucent(bool translucent);
    QColor barTintColor() const;
    void setBarTintColor(const QColor& color);
    // The colour of selected items drawn as templates (the bar's, the appearance's, else the theme).
    QColor selectedTintColor() const;
    QColor unselectedItemTintColor() const;  // grey unless set
    void setUnselectedItemTintColor(const QColor& color);
    std::optional<UIImage> backgroundImage() const;
    void setBackgroundImage(const UIImage& image);
    void resetBackgroundImage();
    // The line over the bar; a null image set here removes it.
    std::optional<UIImage> shadowImage() const;
    void setShadowImage(const UIImage& image);
    void resetShadowImage();
    std::optional<UIImage> selectionIndicatorImage() const;
    void setSelectionIndicatorImage(const UIImage& image);

    // The button of each item, in order (tests and subclasses).
    QList<UIView*> itemViews() const;

    // A tap on an item's button: asks `shouldSelect` (when set), selects the
    // item and tells the delegate.
    void userSelected(UITabBarItem* item);
    // The owner (a tab bar controller) decides whether a tapped item may be selected.
    void setShouldSelect(std::function<bool(UITabBarItem*)> shouldSelect);
    // Told after a user selection, after the delegate.
    void setDidSelect(std::function<void(UITabBarItem*)> didSelect);

    void layoutSubviews() override;
    QSizeF sizeThatFits(const QSizeF& size) const override;
    void tintColorDidChange() override;

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    void rebuild();
    void refreshButtons();

    QList<QPointer<UITabBarItem>> items_;
    QPointer<UITabBarItem> selected_;
    UITabBarDelegate* delegate_ = nullptr;
    std::function<bool(UITabBarItem*)> shouldSelect_;
    std::function<void(UITabBarItem*)> didSelect_;
    std::optional<bool> translucent_;
    QColor barTint_;
    QColor unselectedTint_;
    std::optional<UIImage> background_;
    std::optional<UIImage> shadow_;
    std::optional<UIImage> selectionIndicator_;
    UIView* itemLayer_ = nullptr;
    QList<UITabBarButton*> buttons_;
};
