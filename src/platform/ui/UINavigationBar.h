#pragma once

#include "ui/NSAttributedString.h"
#include "ui/UIImage.h"
#include "ui/UIView.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <optional>

class UIBarButtonItem;
class UIButton;
class UILabel;
class UINavigationBarBackground;
class UINavigationItem;

// The bar at the top of a navigation stack: 44 points high under the 20-point
// status bar, whose background reaches up behind the status bar. It shows the
// top navigation item (title or title view, left and right buttons) and a back
// button for the item below it, which shows its arrow and never a title.
// Views added to the bar (a search field) lie above its own buttons.
//
// The look is set on the bar or, for every bar, on appearance(); a bar's own
// setting wins over the appearance, the appearance over the default.
class UINavigationBar : public UIView {
    Q_OBJECT
public:
    using Attributes = NSAttributedString::Attributes;

    // Settings shared by every navigation bar; unset values leave the default.
    struct Appearance {
        std::optional<QColor> barTintColor;
        std::optional<QColor> tintColor;
        std::optional<Attributes> titleTextAttributes;
        std::optional<UIImage> backgroundImage;
        std::optional<UIImage> shadowImage;
        std::optional<UIImage> backIndicatorImage;
        std::optional<bool> translucent;
    };
    static Appearance& appearance();
    // Repaints every bar after appearance() changed.
    static void appearanceChanged();

    explicit UINavigationBar(QWidget* parent = nullptr);
    ~UINavigationBar() override;

    bool isTranslucent() const;              // true by default
    void setTranslucent(bool translucent);
    QColor barTintColor() const;             // invalid: none set
    void setBarTintColor(const QColor& color);
    // The tint of the buttons: the bar's own, else the appearance's, else the system tint.
    QColor buttonTintColor() const;
    Attributes titleTextAttributes() const;
    void setTitleTextAttributes(const Attributes& attributes);
    // An image set here (a null image included: nothing drawn) replaces the bar colour.
    std::optional<UIImage> backgroundImage() const;
    void setBackgroundImage(const UIImage& image);
    void resetBackgroundImage();
    // The hairline under the bar; a null image set here removes it.
    std::optional<UIImage> shadowImage() const;
    void setShadowImage(const UIImage& image);
    void resetShadowImage();
    UIImage backIndicatorImage() const;      // a drawn chevron when none is set
    void setBackIndicatorImage(const UIImage& image);
    UIImage backIndicatorTransitionMaskImage() const;
    void setBackIndicatorTransitionMaskImage(const UIImage& image);

    // --- Items (the navigation controller keeps them in step with its stack).
    QList<UINavigationItem*> items() const;
    void setItems(const QList<UINavigationItem*>& items, bool animated = false);
    UINavigationItem* topItem() const;
    UINavigationItem* backItem() const;
    // What the back button does (the navigation controller pops).
    void setBackAction(std::function<void()> action);

    // The views the bar shows now, for tests and subclasses.
    UILabel* titleLabel() const;
    UIButton* backButton() const;            // null when no back button shows
    QList<UIView*> leftItemViews() const;
    QList<UIView*> rightItemViews() const;

    // The view behind the bar and the status bar (placed in the bar's superview).
    UIView* backgroundView() const;

    void layoutSubviews() override;
    QSizeF sizeThatFits(const QSizeF& size) const override;
    void setVisible(bool visible) override;
    void tintColorDidChange() override;

protected:
    void didMoveToSuperview() override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void clearItemViews();
    UIView* viewForItem(UIBarButtonItem* item);
    UIButton* makeBackButton(UINavigationItem* previous);
    void placeBackground();
    void refreshLook();

    QList<QPointer<UINavigationItem>> items_;
    std::function<void()> backAction_;
    std::optional<bool> translucent_;
    QColor barTint_;
    std::optional<Attributes> titleAttributes_;
    std::optional<UIImage> background_;
    std::optional<UIImage> shadow_;
    UIImage backIndicator_;
    UIImage backIndicatorMask_;

    UIView* itemLayer_ = nullptr;            // holds the bar's own views, below added subviews
    QPointer<UINavigationBarBackground> backdrop_;   // below the bar in its superview
    UILabel* titleLabel_ = nullptr;
    QPointer<UIView> titleView_;
    QPointer<UIButton> backButton_;
    QList<QPointer<UIView>> leftViews_;
    QList<QPointer<UIView>> rightViews_;
    QList<double> leftSpacing_;              // fixed space before each left view
    QList<double> rightSpacing_;
};
