#pragma once

#include "pickers/ZQSelectListViewController.h"

#include <memory>

class ZQDeptContactResultModel;
class ZQDeptParamModel;

// One department of the company address book: its sub-departments first,
// then its colleagues. A department row opens a deeper browser carrying the
// selection and the result block; in choosing mode the colleagues are picked
// under the address book's rules, in directory mode a tap opens the profile.
// The own back button hands the selection to the screen below; submit
// returns to the address book and calls the address book's own block.
class ZQDeptContactViewController final : public ZQSelectListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQDeptContactViewController";

    explicit ZQDeptContactViewController(QObject* parent = nullptr);
    ~ZQDeptContactViewController() override;

    QString deptID() const;
    // "0", the top of the tree, also sets the title "部门"; other ids leave
    // the title to the opener.
    void setDeptID(const QString& deptID);
    // The last reply's departments and colleagues.
    QVariantList depts() const;
    QVariantList users() const;

    void requestDeptContact();
    void clickBack();

    void initData() override;
    RecordPtr getCellModelForIndexPath(const IndexPath& indexPath) override;
    void replaceModel(const RecordPtr& model, const IndexPath& indexPath) override;
    void buildSelectFooter() override;
    void submitChoose(UIControl* sender) override;
    void headerRefreshing() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

protected:
    // The address book's block closes the browser; the browser only calls it.
    void deliverSingleChoice(const RecordPtr& user) override;

private:
    bool isDeptSection(int section) const;
    void openDept(int row);
    // The table's height while the strip shows below it, or without it.
    void fitTable(bool withStrip);

    std::shared_ptr<ZQDeptParamModel> param_;
    std::shared_ptr<ZQDeptContactResultModel> result_;
};
