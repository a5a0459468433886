#pragma once

#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UIView.h"

#include <QPointer>

class UIButton;
class UILabel;
class ZQHomeRecorderRowView;

class ZQHomeRecorderRowViewDelegate {
public:
    virtual ~ZQHomeRecorderRowViewDelegate() = default;
    virtual void changeClickedAction(ZQHomeRecorderRowView* tab) { (void)tab; }
};

// A period tab of the target cell (38 x 32): its title over an indicator.
class ZQHomeRecorderRowView final : public UIView {
    Q_OBJECT
public:
    static constexpr double kWidth = 38;
    static constexpr double kHeight = 32;

    explicit ZQHomeRecorderRowView(const QRectF& frame, QWidget* parent = nullptr);
    ~ZQHomeRecorderRowView() override;

    // Not owned; the cell that holds the tab.
    ZQHomeRecorderRowViewDelegate* delegate = nullptr;
    UILabel* h_topTitleLable() const { return h_topTitleLable_; }
    UIButton* h_bottomButton() const { return h_bottomButton_; }
    bool selected() const { return selected_; }
    // Theme-green title and selected indicator, or grey and normal.
    void setSelected(bool selected);
    void clickedOn();

private:
    QPointer<UILabel> h_topTitleLable_;
    QPointer<UIButton> h_bottomButton_;
    bool selected_ = false;
};
