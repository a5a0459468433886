#pragma once

#include "ui/UITableViewCell.h"

#include <QPointer>
#include <memory>

class UILabel;
class ZQSaleAnalysisModel;

// One ranked department or colleague of the sales ranking, made from its
// resource "ZQSaleRankTableViewCell": rank, name, payment amount and
// completion rate, as the server sends them.
class ZQSaleRankTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQSaleRankTableViewCell";
    static constexpr double kRowHeight = 32;

    explicit ZQSaleRankTableViewCell(const QString& reuseIdentifier = QString::fromLatin1(kResourceName));
    ~ZQSaleRankTableViewCell() override;

    UILabel* indexLable() const { return indexLable_; }
    UILabel* partmentLable() const { return partmentLable_; }
    UILabel* paymentLable() const { return paymentLable_; }
    UILabel* finishPercentLable() const { return finishPercentLable_; }

    // Fills the row; rows below `count` (the number of departments) are
    // departments, drawn in a light yellow, colleagues in white.
    void handleData(const std::shared_ptr<ZQSaleAnalysisModel>& model, int row, int count);

private:
    UILabel* indexLable_ = nullptr;
    UILabel* partmentLable_ = nullptr;
    UILabel* paymentLable_ = nullptr;
    UILabel* finishPercentLable_ = nullptr;
};
