#pragma once

#include "crm/ZQSaleAnalysisView.h"
#include "shell/ZQListViewController.h"

#include <QPointer>
#include <memory>

class UIImageView;
class ZQFrontPageParamSubModel;
class ZQSaleAnalysisResult;

// The sales ranking: departments, then colleagues, ranked by the payments
// received in a chosen period, under the period chooser; further pages of 25
// rows through the load-more footer. A manager ranks another department; a
// colleague row opens the colleague's profile. Made from its resource
// "ZQSaleRankViewController". A reply to a request older than the latest
// change of period, ordering or department is dropped.
class ZQSaleRankViewController final : public ZQListViewController, public ZQSaleAnalysisViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQSaleRankViewController";

    explicit ZQSaleRankViewController(QObject* parent = nullptr);
    ~ZQSaleRankViewController() override;

    ZQSaleAnalysisView* headerView() const { return headerView_; }
    UIImageView* bgIV() const { return bgIV_; }
    QString timeType() const { return timeType_; }
    QString order() const { return order_; }
    std::shared_ptr<ZQFrontPageParamSubModel> Sub() const { return sub_; }
    const QVariantList& deptsArray() const { return deptsArray_; }
    const QVariantList& usersArray() const { return usersArray_; }

    // Reloads the header and the first rows for the current period, ordering and department.
    void requestData();
    void footerRefreshing() override;
    void resetUI(const std::shared_ptr<ZQSaleAnalysisResult>& reply);
    // Opens the department chooser (the manager button).
    void selectSection();
    void clickedButton1AtIndex(int tag) override;
    void clickedButton2AtIndex(int tag) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    // "1" for a department with its subordinate departments, else "2".
    QString sortCode() const;
    void rebuildRows();

    QPointer<ZQSaleAnalysisView> headerView_;
    UIImageView* bgIV_ = nullptr;
    QString timeType_ = QStringLiteral("1");
    QString order_ = QStringLiteral("1");
    QVariantList deptsArray_;
    QVariantList usersArray_;
    std::shared_ptr<ZQFrontPageParamSubModel> sub_;
    quint64 generation_ = 0;
};
