#pragma once

#include "ui/UIView.h"

class UIButton;

// Told which scope tab of the strip was tapped (its tag, 10 to 13).
class ZQHomeBusiDetailHeaderViewDelegate {
public:
    virtual ~ZQHomeBusiDetailHeaderViewDelegate() = default;
    virtual void changeIndex(int tag) = 0;
};

// The scope strip of a deal list: "全部", "我负责", "我参与", "我下属" (tags
// 10 to 13), each a quarter of the screen wide, with a green indicator (tag
// 100) under the chosen one. The chosen tab takes no touches.
class ZQHomeBusiDetailHeaderView final : public UIView {
    Q_OBJECT
public:
    static constexpr int kFirstTabTag = 10;
    static constexpr int kTabCount = 4;
    static constexpr int kIndicatorTag = 100;

    explicit ZQHomeBusiDetailHeaderView(const QRectF& frame, QWidget* parent = nullptr);
    ~ZQHomeBusiDetailHeaderView() override;

    ZQHomeBusiDetailHeaderViewDelegate* delegate = nullptr;

    void buttonClicked(UIButton* sender);
};
