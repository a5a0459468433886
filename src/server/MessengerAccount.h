#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>

// What the account store asks of the messenger's account when the user signs
// in, switches the space or signs out. The messenger's login service lives on
// a higher floor and sets these when the program starts; an unset one does
// nothing. Main thread.
struct MessengerAccount {
    std::function<void(const QString& userName, const QString& password, const QVariantMap& resultDic)>
        saveUserLogin;
    std::function<void(const QString& qzId)> switchSpace;
    std::function<void()> logoutAccount;

    static MessengerAccount& shared();
};
