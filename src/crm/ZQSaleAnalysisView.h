#pragma once

#include "ui/UIView.h"

#include <QPointer>

class UIButton;
class UILabel;

// What the sales ranking hears from its period chooser.
class ZQSaleAnalysisViewDelegate {
public:
    virtual ~ZQSaleAnalysisViewDelegate() = default;
    // The tag (1000 to 1005) of the period button tapped.
    virtual void clickedButton1AtIndex(int tag) = 0;
    // The tag (2000 or 2001) of the ordering button tapped.
    virtual void clickedButton2AtIndex(int tag) = 0;
};

// The period chooser above the sales ranking: six period buttons with their
// captions, the rank line, the paid-deals line, the amount and completion
// line, and the ordering strip of the resource "ZQSaleView" (buttons 2000
// and 2001). The chosen button of each group is selected and takes no taps.
class ZQSaleAnalysisView final : public UIView {
    Q_OBJECT
public:
    static constexpr const char* kStripResourceName = "ZQSaleView";
    static constexpr int kFirstPeriodTag = 1000;
    static constexpr int kPeriodCount = 6;
    static constexpr int kOrderByRateTag = 2000;
    static constexpr int kOrderByAmountTag = 2001;

    explicit ZQSaleAnalysisView(const QRectF& frame, QWidget* parent = nullptr);
    ~ZQSaleAnalysisView() override;

    UIView* bottomView() const { return bottomView_; }
    UILabel* teamRankLable() const { return teamRankLable_; }
    UILabel* pamentCountLable() const { return pamentCountLable_; }
    UILabel* percentLable() const { return percentLable_; }
    ZQSaleAnalysisViewDelegate* delegate() const { return delegate_; }
    void setDelegate(ZQSaleAnalysisViewDelegate* delegate) { delegate_ = delegate; }

    void buttonClicked1(UIButton* button);
    void buttonClicked2(UIButton* button);

private:
    // Selects the button of `tag` among `group`'s buttons and frees the others.
    static void selectAmong(UIView* group, int tag);

    UIView* bottomView_ = nullptr;
    UILabel* teamRankLable_ = nullptr;
    UILabel* pamentCountLable_ = nullptr;
    UILabel* percentLable_ = nullptr;
    ZQSaleAnalysisViewDelegate* delegate_ = nullptr;
};
