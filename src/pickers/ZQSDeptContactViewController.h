#pragma once

#include "shell/ZQListViewController.h"

#include <functional>
#include <memory>

class ZQFrontPageParamSubModel;

// The department and person scope picker: the departments (and, unless
// persons cannot be chosen, the colleagues) under `deptID`. Choosing a
// person, or a department and then whether its subordinate departments
// count, returns the stack to the picker's first level (not animated) and
// hands the choice to selectSubBlock: type "3" with subordinate departments,
// "2" without, "1" a person. Closing the picker is the caller's.
class ZQSDeptContactViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQSDeptContactViewController";
    using SelectSubBlock = std::function<void(const std::shared_ptr<ZQFrontPageParamSubModel>&)>;

    explicit ZQSDeptContactViewController(QObject* parent = nullptr);
    ~ZQSDeptContactViewController() override;

    QString deptID() const { return deptID_; }
    void setDeptID(const QString& deptID) { deptID_ = deptID; }
    bool showChangeNavTitle() const { return showChangeNavTitle_; }
    void setShowChangeNavTitle(bool show) { showChangeNavTitle_ = show; }
    bool cannotSelectContact() const { return cannotSelectContact_; }
    void setCannotSelectContact(bool cannot) { cannotSelectContact_ = cannot; }
    SelectSubBlock selectSubBlock() const { return selectSubBlock_; }
    void setSelectSubBlock(SelectSubBlock block) { selectSubBlock_ = std::move(block); }

    // Hands `choice` over as a person or department choice does.
    void chooseSub(const std::shared_ptr<ZQFrontPageParamSubModel>& choice);

    void viewDidLoad() override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    void loadMembers();
    void askSubordinates(const QString& deptId, const QString& name);

    QString deptID_;
    bool showChangeNavTitle_ = false;
    bool cannotSelectContact_ = false;
    SelectSubBlock selectSubBlock_;
};
