#pragma once

#include "ui/UILabel.h"
#include "ui/UIView.h"

#include <QPointer>

class UILabel;

// One figure of the target cell: the value over its caption, a hairline on
// the right edge.
class ZQHomeRecorderSecondRowView final : public UIView {
    Q_OBJECT
public:
    explicit ZQHomeRecorderSecondRowView(const QRectF& frame, QWidget* parent = nullptr);
    ~ZQHomeRecorderSecondRowView() override;

    UILabel* h_topTitleLable() const { return h_topTitleLable_; }
    UILabel* h_bottomLable() const { return h_bottomLable_; }
    UIView* h_lineView() const { return h_lineView_; }

private:
    QPointer<UILabel> h_topTitleLable_;
    QPointer<UILabel> h_bottomLable_;
    QPointer<UIView> h_lineView_;
};
