#pragma once

#include "shell/ZQListViewController.h"

#include <QPointer>
#include <memory>

class ZQCheckTool;
class ZQMyLocationAnnotation;

// The places around the user's position pin, 20 a page as the CRM service
// finds them. Each row creates a customer at its place or signs in there
// (then opens the check-in history). Paging only grows the list: a page of
// fewer than 20 ends it, a failed page is asked for again on the next pull.
class ZQSurroundViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;

    explicit ZQSurroundViewController(QObject* parent = nullptr);
    ~ZQSurroundViewController() override;

    std::shared_ptr<ZQMyLocationAnnotation> myLocationAnnotation;
    QVariantList positionArray;
    ZQCheckTool* checkTool();

    void viewDidLoad() override;
    void getSurroundData();
    void uiConfig();
    void footerRefreshing() override;
    void createBtnClicked(UIView* button);
    void signBtnClicked(UIView* button);

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    QPointer<ZQCheckTool> checkTool_;
};
