#pragma once

#include "records/ZQRecord.h"
#include "ui/UITableViewCell.h"
#include "ui/UIView.h"

#include <QPointer>

class NQGoalBar;
class UIButton;
class UILabel;
class UIScrollView;
class UIViewController;
class ZQHomeRecorderThirdRowView;

// A ring over an icon-and-title row, 80 x 115.
class ZQHomeRecorderForthRowView final : public UIView {
    Q_OBJECT
public:
    explicit ZQHomeRecorderForthRowView(const QRectF& frame = {}, QWidget* parent = nullptr);
    ~ZQHomeRecorderForthRowView() override;

    NQGoalBar* h_NQGoalBarView() const;
    ZQHomeRecorderThirdRowView* h_RecorderThirdRowView() const;

private:
    QPointer<NQGoalBar> h_NQGoalBarView_;
    QPointer<ZQHomeRecorderThirdRowView> h_RecorderThirdRowView_;
};

// Shows the screen a life-cycle ring leads to.
class ZQHomeRecorderThirdTableViewCellDelegate {
public:
    virtual ~ZQHomeRecorderThirdTableViewCellDelegate() = default;
    virtual void thirdTableIntoNextPage(UIViewController* screen) = 0;
};

// A sideways strip of the six customer life-cycle kinds, each a ring with
// the kind's customer count over its icon and title. A tap hands the kind's
// customer list to the delegate.
class ZQHomeRecorderThirdTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr int kKindCount = 6;
    static constexpr int kFirstRowTag = 1000;
    static constexpr int kFirstButtonTag = 10;
    static constexpr double kHeight = 115;

    explicit ZQHomeRecorderThirdTableViewCell(CellStyle style = CellStyle::Default,
                                              const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    ~ZQHomeRecorderThirdTableViewCell() override;

    ZQHomeRecorderThirdTableViewCellDelegate* delegate = nullptr;
    UIScrollView* h_scrollView() const;
    ZQHomeRecorderForthRowView* rowView(int kind) const;
    static QString titleOf(int kind);

    // The counts of the life-cycle summary entries, in kind order; a kind
    // without an entry shows 0.
    void handleData(const ListPtr& summary);
    // The customer list of kind `index` (0 the first) for the delegate.
    void buttonAction(int index);

private:
    QPointer<UIScrollView> h_scrollView_;
    ListPtr h_accountSummary_;
};

// The title row of the life-cycle strip: "客户生命周期" with an arrow.
class ZQHomeRecorderThirdOneTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    explicit ZQHomeRecorderThirdOneTableViewCell(CellStyle style = CellStyle::Default,
                                                 const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    ~ZQHomeRecorderThirdOneTableViewCell() override;

    UILabel* h_titleLable() const;
    UIButton* h_arrrowButton() const;

private:
    QPointer<UILabel> h_titleLable_;
    QPointer<UIButton> h_arrrowButton_;
};
