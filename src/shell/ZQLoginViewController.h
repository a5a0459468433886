#pragma once

#include "shell/ZQListViewController.h"
#include "ui/UIGestureRecognizer.h"

#include <QPointer>

class UITextField;

// The password login: the mobile number and the password in a two-row form,
// the device login, the new-device confirmation when the server asks for it,
// then the company choice and "loginOrLogout". Made from its resource
// "ZQLoginViewController" or plainly.
class ZQLoginViewController final : public ZQListViewController, public UIGestureRecognizerDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQLoginViewController";

    explicit ZQLoginViewController(QObject* parent = nullptr);

    // The fields of the form's cells (null until their rows are built).
    UITextField* mobile() const;
    UITextField* password() const;

    void login();
    void forgetPassword();
    // The new-device prompt, started by a login whose reply asks for it.
    void fillWithVerifyCode();

    // The end of a login: the session manager's company choice for `name`,
    // then "loginOrLogout" with what the choice passed back. Nothing happens
    // once `context` (the screen) has gone.
    static void chooseCompanyAndAnnounce(const QString& name, QObject* context);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    QPointer<UITextField> mobile_;
    QPointer<UITextField> password_;
};
