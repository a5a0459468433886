#pragma once

#include "foundation/Error.h"
#include "foundation/IndexPath.h"
#include "records/ZQRecord.h"
#include "shell/ZQListViewController.h"
#include "ui/UIAlertView.h"
#include "ui/UIGestureRecognizer.h"
#include "ui/UISearchBar.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class ZQCompanyListParam;

// Search a company to join, or go on to create one. Made from its resource
// "ZQAddToCompanyViewController".
//
// Logged in (the root after a login without a company) a tap on a company
// applies to join it with the session's token; logged out (pushed at the
// end of a registration) the same tap registers the typed account together
// with the application, then signs in. Either way the screen ends by posting
// "loginOrLogout" (or by the new-device prompt) and lets the root switch
// choose the next screen.
class ZQAddToCompanyViewController final : public ZQListViewController,
                                           public UISearchBarDelegate,
                                           public UIAlertViewDelegate,
                                           public UIGestureRecognizerDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQAddToCompanyViewController";
    static constexpr const char* kCellIdentifier = "CompanyCell";
    static constexpr int kCompanyNameTag = 28931;
    static constexpr int kFounderTag = 28932;
    static constexpr double kRowHeight = 47;
    // The strip below the list that holds the create and scan buttons.
    static constexpr double kButtonStripHeight = 47;

    explicit ZQAddToCompanyViewController(QObject* parent = nullptr);
    ~ZQAddToCompanyViewController() override;

    UISearchBar* searchBar() const;
    std::shared_ptr<ZQCompanyListParam> param() const;
    std::optional<IndexPath> seletedIndex() const;

    void viewDidLoad() override;
    void initData();
    void initView();

    void headerRefreshing() override;
    void footerRefreshing() override;
    // Asks for page `currentPage` with the search bar's current text.
    void requestRegitstedCompany();
    void showNoData();

    void createNewCompany();
    void showScanning();
    void tapAction();
    void logout();
    void registerUserJoinToCompany(const QString& companyId);
    void refreshLoginStatus();
    void login();
    void fillWithVerifyCode();

    // The sign-in that ends a registration on the company screens: the
    // device login with the typed phone and password, then the new-device
    // prompt on `screen` when the server asks for it, otherwise the company
    // choice followed by "loginOrLogout". Callbacks are dropped once
    // `screen` is gone. `progress` is the text shown meanwhile.
    static void signInWithTypedAccount(ZQBaseViewController* screen,
                                       const QString& progress = QStringLiteral("登录中…"));

    // Table.
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

    // Search bar.
    void searchBarTextDidBeginEditing(UISearchBar* searchBar) override;
    void searchBarSearchButtonClicked(UISearchBar* searchBar) override;
    void searchBarCancelButtonClicked(UISearchBar* searchBar) override;

    // The join confirmation and the invitation-only notice.
    void alertView(UIAlertView* alertView, int buttonIndex) override;

private:
    void buildSearchBar();
    void buildButtonStrip(double top);
    // Sends the page request for `page`; the counter moves to it only when
    // its reply arrives.
    void requestPage(qint64 page);
    // The two outcomes of a join: a progress toast on the view while `send`
    // runs the request, then the success toast and `next`, or the failure toast.
    struct JoinTexts {
        QString progress;
        QString success;
        QString failure;
    };
    using Success = std::function<void(const QVariant&)>;
    using Failure = std::function<void(const std::optional<Error>&)>;
    void sendJoin(const JoinTexts& texts, const std::function<void()>& next,
                  const std::function<void(const Success&, const Failure&)>& send);
    // The company record of a row, or null.
    RecordPtr companyAt(int row);

    QPointer<UISearchBar> searchBar_;
    std::shared_ptr<ZQCompanyListParam> param_;
    std::optional<IndexPath> seletedIndex_;
    // Numbers the page requests so that a reply overtaken by a newer request
    // (a new search, a cancel) cannot mix into the rows shown.
    quint64 requestSerial_ = 0;
};
