#pragma once

#include "home/ZQHomeBusinessRows.h"

#include <memory>
#include <optional>

class ZQFrontPageParamSubModel;
struct Error;

// The deals behind a row of an analysis, made from its resource
// "ZQHomeBusiDetailViewController", in one of three modes set before it
// loads (`topTen`):
// - 2, the analysis list: titled "生意列表", refreshed by pulling down, no
//   further pages; the deals of `stage` and `status` in the period
//   `timeType` within the scope `Sub`.
// - 1, the ten most valuable won or lost deals ("最有价值的生意"); once rows
//   came it can no longer be pulled down.
// - any other value, the deals of one kind `stageType` ("1" all, "2" won,
//   "3" lost) and period, paged 25 a page, titled by `configTitle`.
// A deal opens its detail screen. Requests are numbered: a page asked
// before the latest first page is dropped when it comes.
class ZQHomeBusiDetailViewController final : public ZQHomeDealListController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQHomeBusiDetailViewController";
    static constexpr qint64 kAnalysisList = 2;
    static constexpr qint64 kTopTenList = 1;

    explicit ZQHomeBusiDetailViewController(QObject* parent = nullptr);
    ~ZQHomeBusiDetailViewController() override;

    QString timeType() const { return timeType_; }
    void setTimeType(const QString& timeType) { timeType_ = timeType; }
    qint64 topTen() const { return topTen_; }
    void setTopTen(qint64 topTen) { topTen_ = topTen; }
    qint64 stage() const { return stage_; }
    void setStage(qint64 stage) { stage_ = stage; }
    QString status() const { return status_; }
    void setStatus(const QString& status) { status_ = status; }
    std::shared_ptr<ZQFrontPageParamSubModel> Sub() const { return sub_; }
    void setSub(std::shared_ptr<ZQFrontPageParamSubModel> sub) { sub_ = std::move(sub); }
    QString stageType() const { return stageType_; }
    void setStageType(const QString& stageType) { stageType_ = stageType; }

    // The kind mode's title: period ("1" 本月, "2" 本季, "3" 本年) and kind
    // ("1" 生意, "2" 赢单生意, "3" 输单生意); unknown codes add nothing.
    static QString configTitle(const QString& timeType, const QString& stageType);
    // The toast of a failed analysis request: the server's refusal text; a
    // transport failure or no connection was told by the request path.
    static QString failureToast(const std::optional<Error>& error);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void headerRefreshing() override;
    void footerRefreshing() override;
    void topTenRefresh();
    void requestAnalysisList();

private:
    void requestKind(bool firstPage);
    // Shows a page in place of (or after) the rows, with the empty view
    // when there are none; whether the list is empty.
    bool takeRows(const QVariantList& page, bool append);

    QString timeType_;
    qint64 topTen_ = 0;
    qint64 stage_ = 0;
    QString status_;
    std::shared_ptr<ZQFrontPageParamSubModel> sub_;
    QString stageType_;
    // Raised by every first page; an older reply is dropped.
    quint64 listNumber_ = 0;
};
