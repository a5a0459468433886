#pragma once

#include "ui/UILabel.h"
#include "ui/UIView.h"

#include <QPointer>

class UILabel;

// The red unread badge: type 0 a number ("..." over 99), 1 a dot, 3 a
// number capped at "99+"; any other type hides it. The badge keeps its
// centre while it changes size at each layout pass.
class UIBadageView final : public UIView {
    Q_OBJECT
public:
    static constexpr unsigned kNumber = 0;
    static constexpr unsigned kDot = 1;
    static constexpr unsigned kCappedNumber = 3;

    explicit UIBadageView(const QRectF& frame = {}, QWidget* parent = nullptr);
    ~UIBadageView() override;

    // Stores both and asks for a new layout.
    void setBadage(const QString& value, unsigned type);
    unsigned badageType() const { return badageType_; }
    QString badageValue() const { return badageValue_; }
    UILabel* badageLabel() const { return badageLabel_.data(); }

    void layoutSubviews() override;
    void layoutItems();

private:
    void setup();

    unsigned badageType_ = kNumber;
    QPointer<UILabel> badageLabel_;
    QString badageValue_;
    QString handedIn_;
};
