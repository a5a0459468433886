#pragma once

#include "ui/UIView.h"

#include <QColor>
#include <QList>
#include <QPointer>

class UIBarButtonItem;
class UIButton;

// A bar of item buttons, laid out left to right in equal slots (a flexible
// space takes a slot and shows nothing). The toolbar keeps the items it is
// given; an item's enabled flag, title and image show on its button as they
// change. The tint colours the buttons: the bar's own, else the appearance's
// (every toolbar), else the system tint.
class UIToolbar : public UIView {
    Q_OBJECT
public:
    static constexpr double kDefaultHeight = 44;

    explicit UIToolbar(const QRectF& frame = {}, QWidget* parent = nullptr);
    ~UIToolbar() override;

    QList<UIBarButtonItem*> items() const;
    // Takes the items over (parented to the bar); earlier items no longer shown are destroyed.
    void setItems(const QList<UIBarButtonItem*>& items, bool animated = false);
    // The button showing `item`, null when the item is not on the bar or is a space.
    UIButton* buttonForItem(const UIBarButtonItem* item) const;

    QColor tintColor() const;          // invalid: none set on this bar
    void setTintColor(const QColor& color);
    QColor barTintColor() const;
    void setBarTintColor(const QColor& color);
    // The tint the buttons show.
    QColor effectiveTintColor() const;

    // The tint of every toolbar that sets none itself (invalid: none).
    static QColor appearanceTintColor();
    static void setAppearanceTintColor(const QColor& color);

    void layoutSubviews() override;

private:
    void rebuild();
    void syncButtons();

    QList<QPointer<UIBarButtonItem>> items_;
    QList<QPointer<UIButton>> buttons_;
    QColor tint_;
    QColor barTint_;
};
