#pragma once

#include "calls/RegisterCommonViewController.h"
#include "calls/ShowMobileFixViewController.h"

#include <QPointer>

class UILabel;

// The account form of a number (with its dialling prefix) or an e-mail
// address: one row, an explanation above and a hint below by mode, a
// "下一步" that asks for an SMS code and opens the code screen, and a
// "取消" that closes the whole flow. The binding screen derives from it.
class RegisterViewController : public RegisterCommonViewController, public ShowMobileDelegate {
    Q_OBJECT
public:
    static constexpr const char* kStoryboard = "IOS8";
    static constexpr const char* kIdentifier = "RegisterViewController";
    static constexpr const char* kFlowIdentifier = "RegistrationNavigationViewController";
    static constexpr const char* kDismissNotification = "dismissTootle";
    static constexpr const char* kLocalEmailKey = "localEmail";
    static constexpr int kLabelTag = 1;
    static constexpr int kFieldTag = 2;

    explicit RegisterViewController(QObject* parent = nullptr);
    ~RegisterViewController() override;

    QString countryCode;
    QString countryString;
    QString localEmail;
    bool hasLocalMail = false;
    QPointer<UILabel> dealLabel;
    QPointer<UILabel> topTitleLabel;
    QPointer<UITextField> phoneTextField;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void initNavBar() override;
    QColor barTintColorNew() override { return QColor(Qt::white); }
    void backBarButton() override;
    void nextStepAction(UIButton* sender) override;

    // Whether the row takes an e-mail address (modes 7 and 8).
    bool isMailRow() const;
    virtual void pushToVerifyViewCOntroller();
    // The number without blanks and line breaks.
    virtual QString removeSpaceAndNewline(const QString& text);
    void chooseCountryAndCode();
    void getCountryAndMobilePrefix(const QString& country, const QString& mobilePrefix) override;
    // "取消": closes the flow's container, then "dismissTootle".
    virtual void didsMiss();

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

protected:
    // Texts and places of the explanation, the row, the button and the hint.
    void registerAndBindtableViewFrame();

private:
    bool requesting_ = false;
};
