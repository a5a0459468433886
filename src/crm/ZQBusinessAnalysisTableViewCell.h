#pragma once

#include "ui/UITableViewCell.h"

#include <QPointer>
#include <memory>

class UIButton;
class UILabel;
class ZQBusinessStateAnalysisRowListModel;
class ZQBusinessStateAnalysisRowResultModel;

// One row of an expanded stage, made from its resource
// "ZQBusinessAnalysisTableViewCell": the stage's total (row 0) or one status.
class ZQBusinessAnalysisTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQBusinessAnalysisTableViewCell";
    static constexpr const char* kReuseIdentifier = "CELL";
    static constexpr double kRowHeight = 47;

    explicit ZQBusinessAnalysisTableViewCell(const QString& reuseIdentifier = QString::fromLatin1(kReuseIdentifier));
    ~ZQBusinessAnalysisTableViewCell() override;

    UILabel* h_titleLable() const { return h_titleLable_; }
    UIButton* h_arrowButton() const { return h_arrowButton_; }
    UILabel* h_contentLable() const { return h_contentLable_; }

    // Row 0: "N个生意在此状态" and the total amount in red.
    void handleListModel(const std::shared_ptr<ZQBusinessStateAnalysisRowResultModel>& total);
    // A status row: count and status text, then "per | amount".
    void handleData(const std::shared_ptr<ZQBusinessStateAnalysisRowListModel>& row);

    // The text of a status: 1 "个生意可持续跟进", 2 "个生意停滞", 3 "个生意关闭", else "".
    static QString statusText(qint64 status);

private:
    UILabel* h_titleLable_ = nullptr;
    UIButton* h_arrowButton_ = nullptr;
    UILabel* h_contentLable_ = nullptr;
};
