#pragma once

#include "ui/UIControl.h"

// An on/off switch (51x31 points). A tap flips it and sends ValueChanged.
class UISwitch : public UIControl {
    Q_OBJECT
public:
    explicit UISwitch(QWidget* parent = nullptr);
    explicit UISwitch(const QRectF& frame, QWidget* parent = nullptr);
    ~UISwitch() override;

    bool isOn() const;
    // Sets the value from code: no ValueChanged.
    void setOn(bool on, bool animated = false);
    QColor onTintColor() const;           // the theme colour by default
    void setOnTintColor(const QColor& color);
    QColor thumbTintColor() const;
    void setThumbTintColor(const QColor& color);

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void endTracking(const UITouch& touch) override;
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    void init();

    bool on_ = false;
    QColor onTint_;
    QColor thumbTint_;
};
