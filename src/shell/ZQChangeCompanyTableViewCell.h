#pragma once

#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UITableViewCell.h"

#include <QPointer>

// One company or application of the change-company list: its name and the
// mark of the company the session works in (the mark button's selected
// state). Made from the cell resource "ZQChangeCompanyTableViewCell".
class ZQChangeCompanyTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQChangeCompanyTableViewCell";
    static constexpr const char* kReuseIdentifier = "CELL";
    static constexpr double kRowHeight = 47;

    explicit ZQChangeCompanyTableViewCell(const QString& reuseIdentifier = QString::fromLatin1(kReuseIdentifier),
                                          QWidget* parent = nullptr);
    ~ZQChangeCompanyTableViewCell() override;

    UILabel* h_nameLable() const { return h_nameLable_.data(); }
    UIButton* h_arrowButton() const { return h_arrowButton_.data(); }

    bool h_isSelected() const { return h_isSelected_; }
    // Stores the flag and shows it as the mark button's selected state.
    void setH_isSelected(bool selected);

    void layoutSubviews() override;

private:
    QPointer<UILabel> h_nameLable_;
    QPointer<UIButton> h_arrowButton_;
    bool h_isSelected_ = false;
};
