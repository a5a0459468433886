#pragma once

#include "shell/ZQListViewController.h"

#include <QPointer>
#include <memory>
#include <optional>

class ProgressHUD;
class UIButton;
class UIImageView;
class UILabel;
class ZQSaleAnalysisModel;

// The sales ability of one sales team in a period: its won deals and amount,
// its rank among the teams of its level, and its salespeople ranked by won
// amount (pages of 25 through the load-more footer). The back and next
// buttons step through the sibling teams, three buttons switch the period.
// Made from its resource "ZQSaleAnalysisViewController". A period change or
// a team step starts the salesperson list again at page 1 for the shown team
// and drops the replies of earlier requests.
class ZQSaleAnalysisViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQSaleAnalysisViewController";
    // The tags of the step buttons of the header.
    static constexpr int kBackButtonTag = 20;
    static constexpr int kNextButtonTag = 21;

    explicit ZQSaleAnalysisViewController(QObject* parent = nullptr);
    ~ZQSaleAnalysisViewController() override;

    qint64 type = 1;
    qint64 currentIndex = 0;
    const QVariantList& teamArray() const { return teamArray_; }
    UIButton* weekButton() const { return periodButtons_[0]; }
    UIButton* monthButton() const { return periodButtons_[1]; }
    UIButton* quarterButton() const { return periodButtons_[2]; }
    UIButton* backButton() const { return backButton_; }
    UIButton* nextButton() const { return nextButton_; }
    UILabel* saleCount() const { return saleCount_; }
    UILabel* saleMoney() const { return saleMoney_; }
    UILabel* teamName() const { return teamName_; }
    UILabel* teamRank() const { return teamRank_; }
    UIImageView* bgIV() const { return bgIV_; }

    // One team's summary (`deptId` none: the user's own); with
    // `isChangeArray` the sibling teams and the team header come from the reply.
    void getSaleAnalysisInfo(const QString& timeType, const std::optional<QString>& deptId, bool isChangeArray);
    // The next page of salespeople for the shown period and team.
    void getMoreSaleAnalysisUsers(const QString& timeType, const std::optional<QString>& deptId);
    void footerRefreshing() override;
    void selectDate(UIButton* button);
    void backTeam(UIButton* button);
    void nextTeam(UIButton* button);
    void changBG(qint64 total, qint64 rank);
    // Empties the salesperson list: the footer idle, the page counter back to the start.
    void setAllStateClear();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    void buildHeader();
    // The rank line and picture of a team.
    void showTeamHeader(const std::shared_ptr<ZQSaleAnalysisModel>& team);
    void updateStepButtons();
    // Steps to the team at `index`: its summary and its first salespeople.
    void showTeam(qint64 index);
    // The shown team's ID; none while no team is known at currentIndex.
    std::optional<QString> shownTeamId() const;
    // Empties the list and asks its first page for the shown period and team.
    void restartUsers();

    QVariantList teamArray_;
    UIButton* periodButtons_[3] = {nullptr, nullptr, nullptr};
    UIButton* backButton_ = nullptr;
    UIButton* nextButton_ = nullptr;
    UILabel* saleCount_ = nullptr;
    UILabel* saleMoney_ = nullptr;
    UILabel* teamName_ = nullptr;
    UILabel* teamRank_ = nullptr;
    UIImageView* bgIV_ = nullptr;
    std::optional<QString> usersDeptId_;
    quint64 generation_ = 0;
};
