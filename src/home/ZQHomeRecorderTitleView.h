#pragma once

#include "ui/UIButton.h"
#include "ui/UIImageView.h"

#include <QPointer>

namespace Events {
struct HomeFeedStored;
}

class UIButton;

class ZQHomeRecorderTitleViewDelegate {
public:
    virtual ~ZQHomeRecorderTitleViewDelegate() = default;
    // `tag` of the tapped half: 100 记录, 110 动态.
    virtual void refreshData(int tag) = 0;
};

// The home page's records/dynamics toggle in the navigation bar. The
// selected half takes no touches. It follows "changeButtonStatus" (a home
// summary was stored: "0" records, "1" dynamics) on the main thread, and
// only while the stored feed is the one selected, so a late store of the
// other feed never locks the half the user is on.
class ZQHomeRecorderTitleView final : public UIImageView {
    Q_OBJECT
public:
    static constexpr int kRecordsTag = 100;
    static constexpr int kDynamicsTag = 110;

    explicit ZQHomeRecorderTitleView(const QRectF& frame, QWidget* parent = nullptr);
    ~ZQHomeRecorderTitleView() override;

    // Not owned: the home screen.
    ZQHomeRecorderTitleViewDelegate* delegate = nullptr;
    UIButton* h_leftButton() const { return h_leftButton_; }
    UIButton* h_rightButton() const { return h_rightButton_; }

    void buttonAction(UIButton* button);
    // The object: "0" the records summary was stored, else the dynamics one.
    void changeButtonStatus(const Events::HomeFeedStored& event);

private:
    QPointer<UIButton> h_leftButton_;
    QPointer<UIButton> h_rightButton_;
};
