#pragma once

#include "shell/ZQBaseViewController.h"
#include "ui/UIAlertView.h"
#include "ui/UILabel.h"

#include <QPointer>

// The waiting screen: an application pending (joinStatu 0) or refused (1),
// or a member of companies without CRM access (2). Made from its resource
// "ZQJoinCompanyViewController". It opens no screen itself: every way out
// (logout, refresh, a withdrawal that finds the application refused) ends
// in "loginOrLogout" and the root switch chooses again.
class ZQJoinCompanyViewController final : public ZQBaseViewController, public UIAlertViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQJoinCompanyViewController";
    explicit ZQJoinCompanyViewController(QObject* parent = nullptr);
    ~ZQJoinCompanyViewController() override;

    quint64 joinStatu() const { return joinStatu_; }
    // Arranges the panels for the status; set before the view exists, the
    // same panels show once it has loaded.
    void setJoinStatu(quint64 status);

    // The controls of the screen's resource (null until the view has loaded).
    UIView* viewForCancelApply() const { return viewForCancelApply_.data(); }
    UILabel* applyCompany() const { return applyCompany_.data(); }
    UILabel* companyManager() const { return companyManager_.data(); }
    UIView* viewForApplyRefuse() const { return viewForApplyRefuse_.data(); }
    UIView* viewForCallManager() const { return viewForCallManager_.data(); }
    UIView* refreshView() const { return refreshView_.data(); }

    // Logs out at once (the session manager posts "loginOrLogout").
    void cancelLogin();
    // Withdraws the first pending application, then signs in again.
    void cancelApply();
    // Signs in again with the typed phone and the stored password, so that
    // an accepted application takes effect.
    void refreshProgress();
    // The new-device confirmation prompt after a sign-in that asks for it.
    void fillWithVerifyCode();
    // The call-manager panel's button: the user has read the notice.
    void haveKownForCallManager();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void buildPanels();
    UIView* buildCancelApplyPanel(double width);
    UIView* buildApplyRefusePanel(double width);
    UIView* buildCallManagerPanel(double width);
    UIView* buildRefreshView(double width, double height);
    // Shows the panels of joinStatu_ (nothing before the view has loaded).
    void arrangePanels();

    quint64 joinStatu_ = 0;
    QPointer<UIView> viewForCancelApply_;
    QPointer<UILabel> applyCompany_;
    QPointer<UILabel> companyManager_;
    QPointer<UIView> viewForApplyRefuse_;
    QPointer<UIView> viewForCallManager_;
    QPointer<UIView> refreshView_;
};
