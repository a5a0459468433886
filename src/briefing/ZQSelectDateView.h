#pragma once

#include "ui/UIView.h"

#include <functional>

class UIButton;

// The period bar of the briefing feed: a back button, the period's label
// (a button that opens the period picker) and a forward button. Made from
// its interface resource "ZQSelectDateView" (selectDateView()).
class ZQSelectDateView final : public UIView {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQSelectDateView";
    static constexpr double kHeight = 40;
    static constexpr double kStepButtonWidth = 70;

    explicit ZQSelectDateView(QWidget* parent = nullptr);
    ~ZQSelectDateView() override;

    static ZQSelectDateView* selectDateView();

    UIButton* iBrforDayBtn() const { return iBrforDayBtn_; }
    UIButton* iTimeBtn() const { return iTimeBtn_; }
    UIButton* iAfterDayBtn() const { return iAfterDayBtn_; }

    // The kind the step buttons are titled for: 0 day, 1 week, 2 month, 3 year.
    qint64 briefType = 0;
    // Back (yes) or forward (no), with the stored kind.
    std::function<void(bool isBrforDay, qint64 type)> backSelectDay;
    // The label button's own title.
    std::function<void(const QString& text)> dateSelect;

    // Stores the kind and titles the step buttons for it ("前一天" / "后一天"
    // for days and any unknown kind).
    void setBtnText(qint64 type);

    void layoutSubviews() override;

private:
    UIButton* iBrforDayBtn_ = nullptr;
    UIButton* iTimeBtn_ = nullptr;
    UIButton* iAfterDayBtn_ = nullptr;
};
