#pragma once

#include "pickers/ZQSelectListViewController.h"
#include "routes/CrmRoutes.h"

#include <functional>
#include <memory>

class UIButton;
class ZQDeptContactResultModel;
class ZQDeptModel;
class ZQDeptParamModel;
class ZQFrontPageParamSubModel;
class ZQTitleButton;

// The department and person scope picker. It walks the department tree one
// level per screen (a deeper picker is pushed for a department), and hands
// one choice to selectSubBlock: type "1" a person, "2" a department without
// its subordinate departments, "3" with them. A choice made at any level
// returns the stack to the first picker (not animated) before the opener's
// block runs; closing that picker is the opener's.
class ZQSDeptContactViewController final : public ZQSelectListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQSDeptContactViewController";
    using SelectSubBlock = std::function<void(const std::shared_ptr<ZQFrontPageParamSubModel>&)>;

    explicit ZQSDeptContactViewController(QObject* parent = nullptr);
    ~ZQSDeptContactViewController() override;

    // Also retitles: "我的部门" for "0" outside the sibling mode, else "选择部门".
    QString deptID() const;
    void setDeptID(const QString& deptID);
    bool showSiblingsDept() const { return showSiblingsDept_; }
    void setShowSiblingsDept(bool show) { showSiblingsDept_ = show; }
    bool notShowDeptContact() const { return notShowDeptContact_; }
    void setNotShowDeptContact(bool departmentsOnly) { notShowDeptContact_ = departmentsOnly; }
    bool showChangeNavTitle() const { return showChangeNavTitle_; }
    void setShowChangeNavTitle(bool show) { showChangeNavTitle_ = show; }
    bool cannotSelectContact() const { return cannotSelectContact_; }
    void setCannotSelectContact(bool cannot) { cannotSelectContact_ = cannot; }
    SelectSubBlock selectSubBlock() const { return selectSubBlock_; }
    void setSelectSubBlock(SelectSubBlock block) { selectSubBlock_ = std::move(block); }

    // The choice record this picker hands over (the same record each time).
    std::shared_ptr<ZQFrontPageParamSubModel> currentChoice() const { return chooseSub_; }
    // Delivers `choice` as a department choice does: back to the first
    // picker of the stack, then its block.
    void chooseSub(const std::shared_ptr<ZQFrontPageParamSubModel>& choice);
    // Gives `deeper` a block that forwards its choice to the first picker.
    void setSelectUsersBlockForViewController(ZQSDeptContactViewController* deeper);

    void requestDeptContact();
    bool haveDept() const;
    bool haveUsers() const;
    // The choice sheet for the department at `row` of the reply.
    void selectDept(int row);
    void containPartmentsOrNot(const std::shared_ptr<ZQDeptModel>& dept);
    ZQTitleButton* titleButton() const;
    bool isTypeChooseOpen() const;

    void initData() override;
    RecordPtr getCellModelForIndexPath(const IndexPath& indexPath) override;
    void replaceModel(const RecordPtr& model, const IndexPath& indexPath) override;
    void buildSelectFooter() override;
    void submitChoose(UIControl* sender) override;
    void headerRefreshing() override;

    void viewDidLoad() override;
    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

    // A tapped row of the scope drop-down, after its slide-up, with its full text.
    void menu(qint64 didSelectedRowAtIndex, const QString& title);

private:
    bool isDeptSection(int section) const;
    QVariantList depts() const;
    QVariantList users() const;
    void setChooseSub(const IndexPath& indexPath);
    void selectDeptFoIndex(int row);
    void selectContactForIndex(int row);
    void deliverToFirstPicker(const std::shared_ptr<ZQFrontPageParamSubModel>& choice);
    void addChangeTitle();
    void popTypeView();
    void closeTypeView();

    std::shared_ptr<ZQDeptParamModel> param_;
    std::shared_ptr<ZQDeptContactResultModel> result_;
    std::shared_ptr<ZQFrontPageParamSubModel> chooseSub_;
    bool showSiblingsDept_ = false;
    bool notShowDeptContact_ = false;
    bool showChangeNavTitle_ = false;
    bool cannotSelectContact_ = false;
    SelectSubBlock selectSubBlock_;
    QPointer<ZQTitleButton> titleButton_;
    QPointer<UIViewController> typeChooseController_;
};
