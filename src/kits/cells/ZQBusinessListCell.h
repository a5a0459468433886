#pragma once

#include "ui/UITableViewCell.h"

#include <memory>

class UILabel;
class ZQBuinessListModel;

// One deal of a deal list, made from the cell resource "ZQBusinessListCell",
// 61 high. The list form (iBusinessType 0) shows "name | stage" over the
// customer's name; the related form (any other value) shows the name alone
// over "销售阶段：<stage>". The amount on the right is the planned one, or
// for won and lost deals the actual one.
class ZQBusinessListCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQBusinessListCell";
    static constexpr const char* kReuseIdentifier = "businessListCell";
    static constexpr double kRowHeight = 61;

    explicit ZQBusinessListCell(QWidget* parent = nullptr);
    ~ZQBusinessListCell() override;

    static ZQBusinessListCell* load();

    UILabel* iNameLabel() const { return iNameLabel_; }
    UILabel* iCompanyNameLabel() const { return iCompanyNameLabel_; }
    UILabel* iPriceLabel() const { return iPriceLabel_; }
    quint64 iBusinessType = 0;

    // Fills the row; line breaks in the deal's name become spaces, in the
    // record too.
    void cellForDataSource(const std::shared_ptr<ZQBuinessListModel>& deal);
    // The same for the home page's lists: won and lost deals show the paid amount.
    void homePageHandleData(const std::shared_ptr<ZQBuinessListModel>& deal);
    // The first line of the list form: the name in "#231815" at 15, then
    // " | " and the stage in "#999999" at 12 (the name alone without a stage);
    // a name too long for the line is cut, the stage never.
    void changeLabel(const QString& name, const QString& appenStr);
    // The stage text of a stage code ("" for an unknown code; no code is 0).
    static QString stageText(const QString& stage);

    void layoutSubviews() override;

private:
    void fill(const std::shared_ptr<ZQBuinessListModel>& deal, bool homePage);
    // Sets the list form's first line, the name cut to leave the stage whole.
    void showNameLine();

    UILabel* iNameLabel_ = nullptr;
    UILabel* iCompanyNameLabel_ = nullptr;
    UILabel* iPriceLabel_ = nullptr;
    QString lineName_;
    QString lineStage_;
};
