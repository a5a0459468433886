#pragma once

#include "crm/ZQBusinessAnalysisFooterView.h"
#include "crm/ZQBusinessAnalysisHeaderView.h"
#include "crm/ZQBusinessAnalysisSectionView.h"
#include "shell/ZQListViewController.h"

#include <QPointer>
#include <memory>

class ZQBusinessStateAnalysisSectionResultModel;
class ZQFrontPageParamSubModel;

// How the user's deals stand in the four open sales stages of a period, and
// how many were won and lost; a manager narrows it to a department or a
// person. A stage expands into its deals by status, and every row opens the
// deals behind it. Made from its resource
// "ZQBusinessStateAnalysisViewController". A reply to a request older than
// the latest change of period or scope is dropped; an expansion goes on the
// section of the stage it was asked for.
class ZQBusinessStateAnalysisViewController final : public ZQListViewController,
                                                    public ZQBusinessAnalysisHeaderViewDelegate,
                                                    public ZQBusinessAnalysisFooterViewDelegate,
                                                    public ZQBusinessAnalysisSectionViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQBusinessStateAnalysisViewController";

    explicit ZQBusinessStateAnalysisViewController(QObject* parent = nullptr);
    ~ZQBusinessStateAnalysisViewController() override;

    const QVariantList& h_array() const { return h_array_; }
    qint64 currentTimeType() const { return currentTimeType_; }
    ZQBusinessAnalysisHeaderView* headerView() const { return headerView_; }
    ZQBusinessAnalysisFooterView* h_footerView() const { return h_footerView_; }
    std::shared_ptr<ZQFrontPageParamSubModel> Sub() const { return sub_; }

    void initTopView();
    void requestData(qint64 timeType);
    void handleResult();
    void buildRightView(const QString& isMaster);
    void selectSection();
    void requestRowData(qint64 stage);

    void sectionTagWithView(int tag) override;
    void scrollToIndex(int period) override;
    void lookForBusiness(int tag) override;

    void viewDidLoad() override;
    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;
    bool shouldHighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didUnhighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    std::shared_ptr<ZQBusinessStateAnalysisSectionResultModel> sectionAt(int section) const;
    // Pushes the deals of `stage` in `status` for the current period and scope.
    void openDeals(qint64 stage, const QString& status);

    QVariantList h_array_;
    qint64 currentTimeType_ = 1;
    QPointer<ZQBusinessAnalysisHeaderView> headerView_;
    QPointer<ZQBusinessAnalysisFooterView> h_footerView_;
    std::shared_ptr<ZQFrontPageParamSubModel> sub_;
    quint64 generation_ = 0;
};
