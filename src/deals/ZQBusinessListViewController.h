#pragma once

#include "kits/scopelist/ZQScopeListViewController.h"

#include <QString>
#include <memory>

class ZQBusinessListParamer;
struct Notification;

// The deal list, 25 deals a page, newest discovery first. Variants
// (iBusinessType): 0 the company's deals with the scope menu behind the
// title ("全部生意", scope "7" first, or a department); 1 my deals, the
// "我负责" / "我参与" segments over the rows; 2 another user's deals (`ID`,
// scope "2" with the owner condition). Typing filters the loaded rows by
// name; the search key asks the server. A row opens the deal's detail, the
// add button the deal form.
//
// Every reload, page and search is numbered: only the answers to the newest
// one change the screen (its cached and its network answer alike).
class ZQBusinessListViewController final : public ZQScopeListViewController {
    Q_OBJECT
    Q_PROPERTY(quint64 iBusinessType MEMBER iBusinessType)
    Q_PROPERTY(QString ID MEMBER ID)
    Q_PROPERTY(QString title READ title WRITE setTitle)
public:
    static constexpr const char* kResourceName = "ZQBusinessListViewController";
    static constexpr int kSegmentedTag = 9202;
    // The bar's picture buttons, tagged so that scripts can tap them.
    static constexpr int kSearchItemTag = 9206;
    static constexpr int kAddItemTag = 9207;

    explicit ZQBusinessListViewController(QObject* parent = nullptr);
    ~ZQBusinessListViewController() override;

    quint64 iBusinessType = 0;
    // Variant 2: the user whose deals are listed.
    QString ID;

    void viewDidLoad() override;
    // The bar is translucent while the list shows, opaque again when it goes.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Under the translucent bar the list reaches down the whole content area.
    double listAreaHeight() const override;
    void uiConfig();
    void rightItem() override;
    void setTableViewHeaderAndFooter() override;

    void headerRefreshing() override;
    void footerRefreshing() override;
    void buildBusinessListPar(const QString& page, const QString& scope, bool isRefresh);
    void request(const std::shared_ptr<ZQBusinessListParamer>& param, bool isRefresh);
    void setAllStateClear();
    void refreshData(const Notification& notification);

    void searchObject(QObject* sender) override;
    void addObject(QObject* sender) override;
    void filterContentForSearchText(const QString& searchText, const QString& scope) override;
    void searchingWithText(const QString& text) override;
    void searchBarCancelButtonClicked(UISearchBar* searchBar) override;
    void changeToList();
    void addBusiness();

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void scrollViewDidScrollToTop(UIScrollView* scrollView) override;

    // The number of the newest request; answers to older ones are dropped.
    quint64 latestRequest() const { return latestRequest_; }

protected:
    ScopeMenuKind typeChooseObjType() const override { return ScopeMenuKind::Deals; }
    bool showsTypeChoose() const override { return iBusinessType == 0; }
    void chooseDepartmentScope() override;
    void reloadFromFirstPage() override;
    void ownershipSegmentChanged() override;

private:
    std::shared_ptr<ZQBusinessListParamer> listParam(const QString& page) const;
    void startPullDown();
    void applyAnswer(const QVariant& result, bool isRefresh);

    quint64 latestRequest_ = 0;
};
