#pragma once

#include "calls/RegisterViewController.h"

#include <QPointer>

class BindPhoneNumberViewController;
class UIImageView;

// Who hears how a binding ended: YES once the number is bound, NO when the
// user cancelled.
class BindPhoneNumberViewControllerDelegate {
public:
    virtual ~BindPhoneNumberViewControllerDelegate() = default;
    virtual void onBind(BindPhoneNumberViewController* controller, bool finished) = 0;
};

// The binding status of the user's mobile number (`ChooseBindType` 1) or
// e-mail address (any other value): a picture and a line of text by state,
// a button to verify now and one to change (or bind). It hides the form it
// derives from.
class BindPhoneNumberViewController final : public RegisterViewController {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "BindPhoneNumberViewController";
    static constexpr qint64 kMobile = 1;
    static constexpr qint64 kMail = 2;

    explicit BindPhoneNumberViewController(QObject* parent = nullptr);
    ~BindPhoneNumberViewController() override;

    qint64 ChooseBindType = 0;
    bool bindPhoneForTootle = false;
    QPointer<UIImageView> bindTypeImageView;
    QPointer<UIButton> showBindPhoneButton;
    QPointer<UIButton> addOrChangePhoneButton;
    QPointer<UIButton> verifyBindButton;
    QPointer<UIImageView> ifHasbindPhoneImageView;

    // Not owned: a receiver that has gone is told nothing.
    void setBindDelegate(BindPhoneNumberViewControllerDelegate* delegate);
    BindPhoneNumberViewControllerDelegate* bindDelegate() const;

    void viewDidLoad() override;
    void initNavBar() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void didsMiss() override;
    void updateUserInfo();
    void changeNumberAction(UIButton* sender);
    void verifyAction(UIButton* sender);
    void pushToVerifyViewCOntroller() override;
    // Only the ends are trimmed: inner blanks stay.
    QString removeSpaceAndNewline(const QString& text) override;

private:
    void buildViews();
    void applyDisplayState();
    void reportFinished();

    BindPhoneNumberViewControllerDelegate* bindDelegate_ = nullptr;
    QPointer<QObject> bindDelegateObject_;
    bool reported_ = false;
};
