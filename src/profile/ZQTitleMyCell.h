#pragma once

#include "ui/UICollectionReusableView.h"
#include "ui/UICollectionViewCell.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITextField.h"

#include <QPointer>
#include <memory>

class UIImageView;
class UILabel;
class UITextField;
class ZQGetHonorListModel;

// One honour title of the grid: its badge, title, department and period.
// Made from its resource "ZQTitleMyCell".
class ZQTitleMyCell final : public UICollectionViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQTitleMyCell";

    explicit ZQTitleMyCell(QWidget* parent = nullptr);
    ~ZQTitleMyCell() override;

    UIImageView* iPicIV() const { return iPicIV_; }
    UILabel* iNameLabel() const { return iNameLabel_; }
    UILabel* iDepartLabel() const { return iDepartLabel_; }
    UILabel* iTimeLabel() const { return iTimeLabel_; }

    void changeModel(const std::shared_ptr<ZQGetHonorListModel>& model);

    void layoutSubviews() override;

private:
    QPointer<UIImageView> iPicIV_;
    QPointer<UILabel> iNameLabel_;
    QPointer<UILabel> iDepartLabel_;
    QPointer<UILabel> iTimeLabel_;
};

// The year over a group of titles. Made from its resource "ZQCollectionHeaderView".
class ZQCollectionHeaderView final : public UICollectionReusableView {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCollectionHeaderView";

    explicit ZQCollectionHeaderView(QWidget* parent = nullptr);
    ~ZQCollectionHeaderView() override;

    UITextField* iTextField() const { return iTextField_; }

    void layoutSubviews() override;

private:
    QPointer<UITextField> iTextField_;
};
