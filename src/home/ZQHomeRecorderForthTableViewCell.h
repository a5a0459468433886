#pragma once

#include "kits/timeline/WFTextView.h"
#include "records/ZQRecord.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITableViewCell.h"

#include <QPointer>
#include <memory>

class ZQDynamicResultListModel;

// A 45-point home row: an icon, a divider, a title, a time and an arrow. As
// a list row its owner sets the icon and title and shows the arrow; it can
// also show one dynamics entry, whose names are tappable.
class ZQHomeRecorderForthTableViewCell final : public UITableViewCell, public WFCoretextDelegate {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 45;
    static constexpr int kTextTag = 1000;

    explicit ZQHomeRecorderForthTableViewCell(const QString& reuseIdentifier = QStringLiteral("CELL"),
                                              QWidget* parent = nullptr);
    ~ZQHomeRecorderForthTableViewCell() override;

    UIImageView* h_leftImg() const { return h_leftImg_; }
    UILabel* h_contentLable() const { return h_contentLable_; }
    UILabel* h_timeLable() const { return h_timeLable_; }
    UIButton* h_rightImgButton() const { return h_rightImgButton_; }
    // The tappable names of the entry shown: {range text: item}.
    ListPtr h_dataArray() const { return h_dataArray_; }

    // The icon of a dynamics category: 1 to 8 "dt_img_<n>", else "dt_img_9".
    static QString settingIcon(qint64 category);
    void handelData(const std::shared_ptr<ZQDynamicResultListModel>& entry);

    void clickWFCoretext(const std::shared_ptr<WXClickModel>& item, qint64 replyIndex) override;
    void longClickWFCoretext(const std::shared_ptr<WXClickModel>& item, qint64 replyIndex) override;

private:
    QPointer<UIImageView> h_leftImg_;
    QPointer<UILabel> h_contentLable_;
    QPointer<UILabel> h_timeLable_;
    QPointer<UIButton> h_rightImgButton_;
    ListPtr h_dataArray_ = ZQRecord::newList();
};
