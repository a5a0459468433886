#pragma once

#include "home/ZQHomeUpMenuView.h"
#include "records/ZQRecord.h"
#include "ui/UIAlertView.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"
#include "ui/UITableViewDataSource.h"
#include "ui/UITableViewDelegate.h"
#include "ui/UIView.h"

#include <QPointer>
#include <memory>

class QZApplyModel;
class QZInModel;
class UIViewController;


// What the home screen does for the quick-action panel.
class ZQHomeRecorderLeftAndRightViewDelegate {
public:
    virtual ~ZQHomeRecorderLeftAndRightViewDelegate() = default;
    virtual void nextPageOnClick(UIViewController* screen) = 0;
    virtual void presentView(UIViewController* screen) = 0;
    virtual void check() = 0;
    virtual void selectNewContactVC() = 0;
    virtual void selectNewContactVCPic() = 0;
    virtual void createBriefing() = 0;
};

// One row of the company panel: the company's name and, on the current
// company only, the mark "pic_img_2".
class ZQHomeRecorderLeftViewTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kReuseIdentifier = "CELL1";

    explicit ZQHomeRecorderLeftViewTableViewCell(QWidget* parent = nullptr);
    ~ZQHomeRecorderLeftViewTableViewCell() override;

    UILabel* H_leftLable() const { return H_leftLable_; }
    UIButton* h_arrowButton() const { return h_arrowButton_; }

private:
    QPointer<UILabel> H_leftLable_;
    QPointer<UIButton> h_arrowButton_;
};

// The home screen's two overlays on the window, one class chosen once by
// `setH_isLeft`: the company panel (YES) lists the joined companies and the
// pending applications, marks the current one, switches, explains a
// company without CRM access and withdraws an application, with the same
// steps as the change-company screen; the quick-action panel (NO) is a
// translucent sheet below the bar with a bubble menu of six quick-create
// buttons handed to the delegate.
class ZQHomeRecorderLeftAndRightView final : public UIView,
                                             public UITableViewDataSource,
                                             public UITableViewDelegate,
                                             public UIAlertViewDelegate {
    Q_OBJECT
public:
    static constexpr double kStripWidth = 70;
    static constexpr double kRowHeight = 45;
    static constexpr double kSeconds = 0.2;
    static constexpr int kFirstButtonTag = 1111;

    explicit ZQHomeRecorderLeftAndRightView(const QRectF& frame = {}, QWidget* parent = nullptr);
    ~ZQHomeRecorderLeftAndRightView() override;

    bool h_isLeft() const { return h_isLeft_; }
    void setH_isLeft(bool left);
    ZQHomeRecorderLeftAndRightViewDelegate* delegate = nullptr;

    UITableView* h_tableView() const { return h_tableView_; }
    UIView* h_topView() const { return h_topView_; }
    UIButton* closeButton() const { return closeButton_; }
    UIButton* stripButton() const { return stripButton_; }
    ZQHomeUpMenuView* upMenuView() const { return upMenuView_; }
    UIButton* backdropButton() const { return backdropButton_; }
    std::shared_ptr<QVariantList> h_arrayList() const { return h_arrayList_; }
    std::shared_ptr<QZApplyModel> h_currentModel() const { return h_currentModel_; }

    void showLeftView();
    void hidenLeftView();
    void showRightView() {}
    void hidenRightView() {}
    void changeCompany(const std::shared_ptr<QZInModel>& company);
    void showAlertView(int kind);
    void alertView(UIAlertView* alertView, int buttonIndex) override;
    void revokeJoinCompany();
    QList<UIButton*> createButtonArray();
    void btnAction(UIButton* sender);

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    void buildCompanyPanel();
    void buildQuickPanel();
    void fillList();

    bool h_isLeft_ = false;
    QPointer<UITableView> h_tableView_;
    QPointer<UIView> h_topView_;
    QPointer<UIButton> closeButton_;
    QPointer<UIButton> stripButton_;
    QPointer<ZQHomeUpMenuView> upMenuView_;
    QPointer<UIButton> backdropButton_;
    // One list object: a withdrawal answered after a new showing still
    // takes its row out of what is shown.
    std::shared_ptr<QVariantList> h_arrayList_ = std::make_shared<QVariantList>();
    std::shared_ptr<QZApplyModel> h_currentModel_;
};
