#pragma once

#include "shell/RegisterFormViewController.h"

#include <QPointer>

// Own details after the registration code: the full name and the password
// typed twice, kept as the session manager's typed inputs (the password in
// the keychain) for the company screen that creates the account. Sends
// nothing. Made from its resource "ZQFillSelfMessageViewController".
class ZQFillSelfMessageViewController final : public RegisterFormViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQFillSelfMessageViewController";
    static constexpr int kUserNameTag = 1906;
    static constexpr int kPasswordTag = 1907;
    static constexpr int kPasswordConfirmTag = 1908;
    // The name's limit in weighted length (an ASCII unit 1, any other 2).
    static constexpr int kUserNameLimit = 12;

    explicit ZQFillSelfMessageViewController(QObject* parent = nullptr);
    ~ZQFillSelfMessageViewController() override;

    UITextField* userName() const { return userName_.data(); }
    UITextField* password() const { return password_.data(); }
    UITextField* passwordConfirm() const { return passwordConfirm_.data(); }

    void pushToAddToCompany();

    void viewDidLoad() override;

public Q_SLOTS:
    void nextStep();

protected:
    void cellDidLoad(UITableViewCell* cell, int row) override;
    // The input limits of the three fields (textFiledEditChanged).
    void textFieldChanged(UITextField* field) override;

private:
    QPointer<UITextField> userName_;
    QPointer<UITextField> password_;
    QPointer<UITextField> passwordConfirm_;
};
