#pragma once

#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITableViewCell.h"

#include <QPointer>

// A department row made from its resource "ZQMyDepartmenTableViewCell": an
// image and a label, with no behaviour of its own.
class ZQMyDepartmenTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQMyDepartmenTableViewCell";

    explicit ZQMyDepartmenTableViewCell(QWidget* parent = nullptr);
    ~ZQMyDepartmenTableViewCell() override;

    UIImageView* h_imgview() const { return h_imgview_; }
    UILabel* h_lable() const { return h_lable_; }

private:
    QPointer<UIImageView> h_imgview_;
    QPointer<UILabel> h_lable_;
};
