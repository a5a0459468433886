#pragma once

#include "ui/UIView.h"

#include <QList>
#include <QPointer>

class UIButton;

// A bubble menu: an anchor from which its buttons expand downward in a
// column, and collapse back into it (animated; at once while animations
// finish immediately). Only the buttons take touches once expanded.
class ZQHomeUpMenuView final : public UIView {
    Q_OBJECT
public:
    static constexpr double kSpacing = 10;
    static constexpr double kSeconds = 0.3;

    // `anchor`: the frame of the anchor in the parent's coordinates.
    explicit ZQHomeUpMenuView(const QRectF& anchor, QWidget* parent = nullptr);
    ~ZQHomeUpMenuView() override;

    // The buttons, first nearest the anchor; the menu keeps them.
    void addButtons(const QList<UIButton*>& buttons);
    QList<UIButton*> buttons() const;
    bool isExpanded() const { return expanded_; }

    void expand();
    void collapse();

private:
    QRectF anchor_;
    QList<QPointer<UIButton>> buttons_;
    bool expanded_ = false;
};
