#pragma once

#include "ui/UITableViewCell.h"

#include <QPointer>
#include <memory>

class UIImageView;
class UILabel;
class ZQSaleAnalysisModel;

// One salesperson of the sales ability analysis, made from its resource
// "ZQSaleAnalysisCell": rank, name, won amount, honour and honour picture.
class ZQSaleAnalysisCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQSaleAnalysisCell";
    static constexpr const char* kReuseIdentifier = "cellID";
    static constexpr double kRowHeight = 32;

    explicit ZQSaleAnalysisCell(const QString& reuseIdentifier = QString::fromLatin1(kReuseIdentifier));
    ~ZQSaleAnalysisCell() override;

    UILabel* rankLbl() const { return rankLbl_; }
    UILabel* nameLbl() const { return nameLbl_; }
    UILabel* moneyLbl() const { return moneyLbl_; }
    UILabel* honorLbl() const { return honorLbl_; }
    UIImageView* honorIV() const { return honorIV_; }

    // Fills the row from one salesperson; a missing amount reads "赢单￥0",
    // the picture is "pic_img_" followed by Honor + 49.
    void handleData(const std::shared_ptr<ZQSaleAnalysisModel>& model);

private:
    UILabel* rankLbl_ = nullptr;
    UILabel* nameLbl_ = nullptr;
    UILabel* moneyLbl_ = nullptr;
    UILabel* honorLbl_ = nullptr;
    UIImageView* honorIV_ = nullptr;
};
