/*
 * Declares a view that makes its icon and label itself and gives them out through accessors, so a
 * caller sets picture and text directly on the parts.
 */
#pragma once

#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIView.h"

#include <QPointer>

// A small icon followed by a short label (12 points, dark).
class ZQHomeRecorderThirdRowView final : public UIView {
    Q_OBJECT
public:
    explicit ZQHomeRecorderThirdRowView(const QRectF& frame = {}, QWidget* parent = nullptr);
    ~ZQHomeRecorderThirdRowView() override;

    UIImageView* h_leftImg() const { return h_leftImg_; }
    UILabel* h_rightLable() const { return h_rightLable_; }

private:
    QPointer<UIImageView> h_leftImg_;
    QPointer<UILabel> h_rightLable_;
};

