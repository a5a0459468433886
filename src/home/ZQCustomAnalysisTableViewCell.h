#pragma once

#include "ui/UILabel.h"
#include "ui/UITableViewCell.h"

#include <QPointer>
#include <memory>

class ZQCustomerModel;

// A customer row made from its resource "ZQCustomAnalysisTableViewCell": the
// name over the address ("未设置地址" when the address is stored empty,
// nothing when there is none). Highlighted, both lines turn the theme green.
class ZQCustomAnalysisTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCustomAnalysisTableViewCell";

    explicit ZQCustomAnalysisTableViewCell(QWidget* parent = nullptr);
    ~ZQCustomAnalysisTableViewCell() override;

    UILabel* h_titleLable() const { return h_titleLable_; }
    UILabel* h_contentLable() const { return h_contentLable_; }
    bool isHighLight() const { return isHighLight_; }
    void setIsHighLight(bool highLight);

    void handleData(const std::shared_ptr<ZQCustomerModel>& customer);
    void setSelected(bool selected, bool animated = false) override;

private:
    QPointer<UILabel> h_titleLable_;
    QPointer<UILabel> h_contentLable_;
    bool isHighLight_ = false;
};
