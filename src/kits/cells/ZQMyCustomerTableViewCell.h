#pragma once

#include "records/ZQRecord.h"
#include "ui/UITableViewCell.h"

#include <QPointer>

class UIImageView;
class UILabel;

// The row of one customer in the customer lists, made from the cell resource
// "ZQMyCustomerTableViewCell": thumbnail (placeholder "bg_img_42"), name,
// address, creation time as the server formats it and the owner's name.
class ZQMyCustomerTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQMyCustomerTableViewCell";
    static constexpr double kRowHeight = 56;

    explicit ZQMyCustomerTableViewCell(const QString& reuseIdentifier = QString::fromLatin1(kResourceName),
                                       QWidget* parent = nullptr);
    ~ZQMyCustomerTableViewCell() override;

    UIImageView* h_photoImg() const;
    UILabel* h_titleLable() const;
    UILabel* h_contentLable() const;
    UILabel* h_timeLable() const;
    UILabel* h_nameLable() const;

    // A touched row turns a very light grey.
    void awakeFromNib();
    // Shows a ZQCustomerRequestModel (or a record derived from it).
    void handleData(const RecordPtr& customer);

    void layoutSubviews() override;

private:
    QPointer<UIImageView> photo_;
    QPointer<UILabel> title_;
    QPointer<UILabel> content_;
    QPointer<UILabel> time_;
    QPointer<UILabel> owner_;
};
