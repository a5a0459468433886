#pragma once

#include "ui/UITableViewCell.h"

#include <QPointer>
#include <memory>

class UILabel;
class ZQDeptModel;

// A department row of the department browser: the department's name and a
// disclosure mark, since a tap opens the department. Made from the cell
// resource "ZQDeptCell"; unlike the scope picker's row it has no select control.
class ZQDeptCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQDeptCell";
    static constexpr double kRowHeight = 47;

    explicit ZQDeptCell(const QString& reuseIdentifier = QString::fromLatin1(kResourceName),
                        QWidget* parent = nullptr);
    ~ZQDeptCell() override;

    UILabel* DeptName() const;
    std::shared_ptr<ZQDeptModel> model() const { return model_; }
    // Shows the department's Name.
    void setModel(const std::shared_ptr<ZQDeptModel>& model);

    void layoutSubviews() override;

private:
    QPointer<UILabel> deptName_;
    std::shared_ptr<ZQDeptModel> model_;
};
