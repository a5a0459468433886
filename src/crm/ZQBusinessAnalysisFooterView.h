/*
 * Declares the won and lost bar and the interface that hears its taps. The tags set on the two
 * buttons are the values the delegate receives, so a receiver can compare them with kWonTag and
 * kLostTag.
 */
#pragma once

#include "ui/UIView.h"

#include <QPointer>

class UILabel;

class ZQBusinessAnalysisFooterViewDelegate {
public:
    virtual ~ZQBusinessAnalysisFooterViewDelegate() = default;
    // The half tapped: 1111 won, 2222 lost.
    virtual void lookForBusiness(int tag) { Q_UNUSED(tag); }
};

// The won and lost halves under the deal-state analysis.
class ZQBusinessAnalysisFooterView final : public UIView {
    Q_OBJECT
public:
    static constexpr int kWonTag = 1111;
    static constexpr int kLostTag = 2222;
    static constexpr double kHeight = 56;

    explicit ZQBusinessAnalysisFooterView(const QRectF& frame, QWidget* parent = nullptr);
    ~ZQBusinessAnalysisFooterView() override;

    ZQBusinessAnalysisFooterViewDelegate* delegate() const { return delegate_; }
    void setDelegate(ZQBusinessAnalysisFooterViewDelegate* delegate) { delegate_ = delegate; }
    UILabel* h_wonLable() const { return h_wonLable_; }
    UILabel* h_lostLable() const { return h_lostLable_; }

    // "赢单" + the won share; the lost share + "输单".
    void handleWonData(const QString& per);
    void handleLostData(const QString& per);

private:
    // Not owned and not tracked: whoever sets it must keep it alive while taps can arrive, or set
    // null first.
    ZQBusinessAnalysisFooterViewDelegate* delegate_ = nullptr;
    UILabel* h_wonLable_ = nullptr;
    UILabel* h_lostLable_ = nullptr;
};
