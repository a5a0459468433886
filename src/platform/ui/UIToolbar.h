#pragma once

#include "ui/UIImage.h"
#include "ui/UIView.h"

#include <QColor>
#include <QList>
#include <QPointer>

class UIBarButtonItem;
class UIButton;

// A bar of items, left to right. A bar of plain buttons only gives each an
// equal slot. Once it holds a space or a custom view, each item takes its own
// width instead: a button its content's width (or the item's width when set),
// a custom view its frame's width (centred in height), a fixed space its
// width; flexible spaces share what is left equally. The toolbar keeps the
// items it is given; an item's enabled flag, title and image show on its
// button as they change. The tint colours the buttons: the bar's own, else the
// appearance's (every toolbar), else the system tint. A background image,
// when set, is drawn stretched over the bar in place of its tint.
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
    // The view showing `item`: its button or its custom view; null for spaces and strangers.
    UIView* viewForItem(const UIBarButtonItem* item) const;

    // Drawn stretched over the whole bar instead of the bar tint (a null image: none).
    UIImage backgroundImage() const;
    void setBackgroundImage(const UIImage& image);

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

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    void rebuild();
    void syncButtons();

    QList<QPointer<UIBarButtonItem>> items_;
    QList<QPointer<UIButton>> buttons_;
    QList<QPointer<UIView>> views_;   // per item: its button, its custom view or null
    UIImage background_;
    QColor tint_;
    QColor barTint_;
};
