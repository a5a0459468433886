#pragma once

#include "shell/RegisterFormViewController.h"

#include <QPointer>

// The first step of a password reset: the account's mobile number, to which
// a password-reset SMS code is sent before the code screen opens. Made from
// its resource "ZQFillMobileViewController".
class ZQFillMobileViewController final : public RegisterFormViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQFillMobileViewController";
    static constexpr int kMobileTag = 2043;

    explicit ZQFillMobileViewController(QObject* parent = nullptr);
    ~ZQFillMobileViewController() override;

    UITextField* mobile() const { return mobile_.data(); }

    void pushtoUnicodeViewControllerWithPhoneNum(const QString& phone);

    void viewDidLoad() override;

public Q_SLOTS:
    void nextStep();

protected:
    void cellDidLoad(UITableViewCell* cell, int row) override;

private:
    QPointer<UITextField> mobile_;
};
