#pragma once

#include "records/ZQRecord.h"
#include "ui/UIView.h"

#include <functional>

class UIButton;
class UIImageView;
class UIScrollView;

// The row of a briefing card that names who may read it: an icon, then the
// readers' names separated by "、" in a strip that scrolls sideways. Each
// name is tappable over the row's whole height and reports its position.
class ZQBriefingVisibleRangeView final : public UIView {
    Q_OBJECT
public:
    static constexpr double kIconSide = 16;
    static constexpr double kNameFontSize = 11;

    explicit ZQBriefingVisibleRangeView(const QRectF& frame, QWidget* parent = nullptr);
    ~ZQBriefingVisibleRangeView() override;

    UIImageView* imageView() const { return imageView_; }
    UIScrollView* iScrollView() const { return iScrollView_; }
    // The position (in list order) of the tapped name.
    std::function<void(qint64 position)> selectBtn;

    // Rebuilds the strip for the persons (their `Name`); the previous names
    // go first. An empty list leaves the strip empty.
    void setData(const ListPtr& persons);
    // The name buttons shown, in order.
    QList<UIButton*> nameButtons() const;

private:
    void selectName(UIButton* button);

    UIImageView* imageView_ = nullptr;
    UIScrollView* iScrollView_ = nullptr;
};
