#pragma once

#include "records/ZQRecord.h"
#include "ui/UITableViewCell.h"

#include <QPointer>

class UIImageView;
class UILabel;

// A match of the duplicate check, made from the cell resource
// "ZQCustomerSearchResultTableViewCell": picture (placeholder "bg_img_42"),
// name and creation time as the server formats it.
class ZQCustomerSearchResultTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCustomerSearchResultTableViewCell";

    ZQCustomerSearchResultTableViewCell();
    ~ZQCustomerSearchResultTableViewCell() override;

    UIImageView* photoImg() const;
    UILabel* nameLable() const;
    UILabel* timeLable() const;

    void handleData(const RecordPtr& match);
    void layoutSubviews() override;

private:
    QPointer<UIImageView> photo_;
    QPointer<UILabel> name_;
    QPointer<UILabel> time_;
};
