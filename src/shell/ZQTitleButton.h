#pragma once

#include "ui/UIButton.h"

// The title button of list screens' navigation bars: a title followed by a
// small arrow, 5 points apart, that opens the screen's scope menu. Setting a
// title or an image sizes the button to its content.
class ZQTitleButton final : public UIButton {
    Q_OBJECT
public:
    static constexpr double kArrowGap = 5;

    explicit ZQTitleButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    void setTitle(const QString& title, State state = StateNormal);
    void setImage(const UIImage& image, State state = StateNormal);

    // The arrow of a title that drops a list down: pointing down while the list
    // is closed, up while it is open (the button selected). Kept here so every
    // drop-down title flips the same pair; the static form serves title buttons
    // that lay themselves out as plain buttons.
    static void setDropDownArrows(UIButton* button);
    void setDropDownArrows();

    void layoutSubviews() override;
    QSizeF sizeThatFits(const QSizeF& size) const override;
    QRectF contentRectForBounds(const QRectF& bounds) const override;

private:
    bool hasTitleAndImage() const;
};
