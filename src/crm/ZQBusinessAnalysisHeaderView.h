#pragma once

#include "ui/UIView.h"

#include <QPointer>

class UIButton;

class ZQBusinessAnalysisHeaderViewDelegate {
public:
    virtual ~ZQBusinessAnalysisHeaderViewDelegate() = default;
    // The period chosen: 1 this month, 2 this quarter, 3 this year.
    virtual void scrollToIndex(int period) { Q_UNUSED(period); }
};

// The period header of the deal-state analysis: "本月", "本季" and "本年"
// (tags 10 to 12) with an indicator line under the chosen one, which takes
// no taps until another is chosen.
class ZQBusinessAnalysisHeaderView final : public UIView {
    Q_OBJECT
public:
    static constexpr int kFirstTag = 10;
    static constexpr double kHeight = 37;

    explicit ZQBusinessAnalysisHeaderView(const QRectF& frame, QWidget* parent = nullptr);
    ~ZQBusinessAnalysisHeaderView() override;

    ZQBusinessAnalysisHeaderViewDelegate* delegate() const { return delegate_; }
    void setDelegate(ZQBusinessAnalysisHeaderViewDelegate* delegate) { delegate_ = delegate; }
    UIView* h_scrollLineView() const { return h_scrollLineView_; }

    void buttonAction(UIButton* button);

private:
    void buttonScrollToIndex(int period);

    ZQBusinessAnalysisHeaderViewDelegate* delegate_ = nullptr;
    UIView* h_scrollLineView_ = nullptr;
};
