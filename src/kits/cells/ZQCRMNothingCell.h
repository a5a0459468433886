#pragma once

#include "ui/UITableViewCell.h"

class UIButton;
class UILabel;

// The first row of a CRM list's search: a question (label, tag 100) set by
// the list ("没有需要的客户？") and a button (tag 110) that creates the
// object. Made from the cell resource "ZQCRMNothingCell"; shows no selection.
class ZQCRMNothingCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCRMNothingCell";
    static constexpr int kLabelTag = 100;
    static constexpr int kButtonTag = 110;

    explicit ZQCRMNothingCell(QWidget* parent = nullptr);
    ~ZQCRMNothingCell() override;

    UILabel* label() const;
    UIButton* button() const;

    // A new cell from the resource.
    static ZQCRMNothingCell* load();

    void layoutSubviews() override;
};
