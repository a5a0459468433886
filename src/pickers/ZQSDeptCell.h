#pragma once

#include "ui/UITableViewCell.h"

#include <QPointer>
#include <memory>

class UIButton;
class UILabel;
class ZQDeptModel;

// A department row of the scope picker: the name, a check mark and a select
// control at the side. Made from the cell resource "ZQSDeptCell". The select
// control toggles the mark and the department's isSelected; the picker adds
// its own action to it.
class ZQSDeptCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQSDeptCell";
    static constexpr double kRowHeight = 47;

    explicit ZQSDeptCell(const QString& reuseIdentifier = QString::fromLatin1(kResourceName),
                         QWidget* parent = nullptr);
    ~ZQSDeptCell() override;

    UILabel* DeptName() const;
    UIButton* selectedSignButton() const;
    UIButton* selectButton() const;

    std::shared_ptr<ZQDeptModel> model() const { return model_; }
    void setModel(const std::shared_ptr<ZQDeptModel>& model);
    // Toggles the check mark and stores it in the department.
    void selectDept();

    void layoutSubviews() override;

private:
    QPointer<UILabel> deptName_;
    QPointer<UIButton> selectedSignButton_;
    QPointer<UIButton> selectButton_;
    std::shared_ptr<ZQDeptModel> model_;
};
