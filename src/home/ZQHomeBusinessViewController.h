#pragma once

#include "home/ZQHomeBusiDetailHeaderView.h"
#include "home/ZQHomeBusinessRows.h"
#include "ui/UILabel.h"

#include <QPointer>
#include <memory>

class UIView;
class ZQFrontPageParamSubModel;

// The deals behind a dashboard figure, made from its resource
// "ZQHomeBusinessViewController": `timeType` "1" this month, "2" this
// quarter, else this year; `stageType` "1" deals, "2" closed deals, else
// payments; `subModel` the dashboard's scope, none for the own view. Titled
// by period and kind ("本月回款"), newest discovery first, 25 a page, with a
// strip under the list showing the selection's total amount and count. A
// row opens the deal.
//
// Requests are numbered: a reply to a request older than the latest first
// page (or scope change) is dropped, so an old page never lands under a
// newer list. The page counter grows only when its page arrives.
class ZQHomeBusinessViewController final : public ZQHomeDealListController, public ZQHomeBusiDetailHeaderViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQHomeBusinessViewController";
    static constexpr double kStripHeight = 45;

    explicit ZQHomeBusinessViewController(QObject* parent = nullptr);
    ~ZQHomeBusinessViewController() override;

    QString timeType() const { return timeType_; }
    void setTimeType(const QString& timeType) { timeType_ = timeType; }
    QString stageType() const { return stageType_; }
    void setStageType(const QString& stageType) { stageType_ = stageType; }
    std::shared_ptr<ZQFrontPageParamSubModel> subModel() const { return subModel_; }
    void setSubModel(std::shared_ptr<ZQFrontPageParamSubModel> subModel) { subModel_ = std::move(subModel); }

    // The title of a period and kind.
    static QString titleOf(const QString& timeType, const QString& stageType);
    // The amount text of the strip: an amount of digits grouped by thousands
    // however long, the fraction kept as sent, behind "￥" ("12,345.5" →
    // "￥12,345.5"); a text that is no amount as sent. Either is cut as a
    // label's outside text is (TextMeasureShown::excerpt).
    static QString changeStr(const QString& amount);

    // The total amount and the number of deals.
    UILabel* totalCount() const { return totalCount_; }
    UILabel* totalBusinessCount() const { return totalBusinessCount_; }
    UIView* bottomView() const { return bottomView_; }
    qint64 page() const { return page_; }

    void changeIndex(int tag) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void headerRefreshing() override;
    void footerRefreshing() override;

private:
    void request(qint64 page, bool firstPage);
    void answered(const QVariant& result, qint64 page, bool firstPage);
    void startPullDown();

    QString timeType_;
    QString stageType_;
    std::shared_ptr<ZQFrontPageParamSubModel> subModel_;
    qint64 page_ = 1;
    QString timeStamp_;
    // Raised by every first page; a reply of an older number is dropped.
    quint64 listNumber_ = 0;
    QPointer<UILabel> totalCount_;
    QPointer<UILabel> totalBusinessCount_;
    QPointer<UIView> bottomView_;
};
