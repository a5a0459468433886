#pragma once

#include "shell/RegisterFormViewController.h"

#include <QPointer>
#include <QString>

// The last step of a password reset: the new password twice, set for the
// number typed on the forgot-password screen; success returns to the entry
// screen. Made from its resource "ZQChangePasswordViewController".
class ZQChangePasswordViewController final : public RegisterFormViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQChangePasswordViewController";
    static constexpr int kPasswordTag = 1907;
    static constexpr int kPasswordConfirmTag = 1908;

    explicit ZQChangePasswordViewController(QObject* parent = nullptr);
    ~ZQChangePasswordViewController() override;

    QString phone() const { return phone_; }
    UITextField* password() const { return password_.data(); }
    UITextField* passwordConfirm() const { return passwordConfirm_.data(); }

    void viewDidLoad() override;

public Q_SLOTS:
    void submit();

protected:
    void cellDidLoad(UITableViewCell* cell, int row) override;
    // The password limit of the two fields (textFiledEditChanged).
    void textFieldChanged(UITextField* field) override;

private:
    QString phone_;
    QPointer<UITextField> password_;
    QPointer<UITextField> passwordConfirm_;
};
