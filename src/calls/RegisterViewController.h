#pragma once

#include "calls/RegisterCommonViewController.h"
#include "calls/ShowMobileFixViewController.h"

#include <QPointer>

class RegisterCell;
class UILabel;
class UISegmentedControl;

// The account form of a number (with its dialling prefix) or an e-mail
// address: one row, an explanation above and a hint below by mode, a
// "下一步" that asks for an SMS code and opens the code screen (or, for an
// address, asks the service to mail a verification), and a "取消" that
// closes the whole flow. The binding screen derives from it.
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
    // The number a phone row takes.
    static constexpr int kNumberLength = 11;

    explicit RegisterViewController(QObject* parent = nullptr);
    ~RegisterViewController() override;

    QString countryCode;
    QString countryString;
    QString localEmail;
    bool hasLocalMail = false;
    QPointer<UILabel> dealLabel;
    QPointer<UILabel> topTitleLabel;
    QPointer<UITextField> phoneTextField;
    // Password recovery only: by phone (0) or by e-mail (1).
    QPointer<UISegmentedControl> segmentControl;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void initNavBar() override;
    QColor barTintColorNew() override { return QColor(Qt::white); }
    void backBarButton() override;
    void nextStepAction(UIButton* sender) override;

    // Whether the row takes an e-mail address (modes 7 and 8).
    bool isMailRow() const;
    // Whether the row shows an e-mail address: modes 7 and 8, or recovery by e-mail.
    bool showsMailRow() const;
    virtual void pushToVerifyViewCOntroller();
    // White space and line breaks trimmed at both ends, then every blank removed.
    virtual QString removeSpaceAndNewline(const QString& text);
    // The cleaned number must have 11 characters; otherwise a tip and false.
    bool checkMobileNumInput();
    void chooseCountryAndCode();
    void getCountryAndMobilePrefix(const QString& country, const QString& mobilePrefix) override;
    // The terms page.
    void dealInfoAction();
    // "取消": closes the flow's container, then "dismissTootle".
    virtual void didsMiss();

    // --- The row's field.
    bool textField(UITextField* textField, NSRange range, const QString& string) override;
    // The clear control emptied the field.
    void textFieldCleared();

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

protected:
    // Texts and places of the explanation, the row, the button and the hint.
    void registerAndBindtableViewFrame();
    // Pushes the code step for `number` with the form's prefix and mode.
    void openCodeStep(const QString& number);

private:
    enum class ButtonLook { Green, Grey, White };
    void setNextStepLook(ButtonLook look);
    void sendNumberForGetVerifyCode(const QString& number);
    void changeMailAction(const QString& address);
    void mailTextChanged();
    void segmentChanged();
    QString belowText() const;

    bool requesting_ = false;
    // What each recovery segment holds while the other shows.
    QString segmentTexts_[2];
};
