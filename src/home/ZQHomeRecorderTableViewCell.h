#pragma once

#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITableViewCell.h"

#include <QPointer>

class UIButton;
class UIImageView;
class UILabel;

// The dashboard's scope row: the chosen person's or department's picture
// and name, an arrow on the right.
class ZQHomeRecorderTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kReuseIdentifier = "CELL1";

    explicit ZQHomeRecorderTableViewCell(QWidget* parent = nullptr);
    ~ZQHomeRecorderTableViewCell() override;

    UIImageView* h_imgview() const { return h_imgview_; }
    UILabel* h_titleLable() const { return h_titleLable_; }
    UIButton* h_arrrowButton() const { return h_arrrowButton_; }
    // The cell makes no content label.
    UILabel* h_contentLable() const { return nullptr; }
    // Retitles the row "最有价值的生意"; `data` is not read.
    void hanleData(const QVariant& data);

private:
    QPointer<UIImageView> h_imgview_;
    QPointer<UILabel> h_titleLable_;
    QPointer<UIButton> h_arrrowButton_;
};
