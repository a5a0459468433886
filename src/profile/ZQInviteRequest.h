#pragma once

#include "server/ZQHttpTool.h"

#include <QString>
#include <QStringList>

// The invitation requests to the CRM service. Replies and errors reach the
// caller as the HTTP tool delivers them. Class operations only.
class ZQInviteRequest final {
public:
    using Success = ZQHttpTool::Success;
    using Failure = ZQHttpTool::Failure;

    ZQInviteRequest() = delete;

    // Which of the numbers (address-book order, duplicates and "" kept) joined.
    static void getContactsStateWithPhoneArray(const QStringList& phoneArray, Success succeed, Failure failure,
                                               QObject* context = nullptr);
    // Joins the user to the company of the inviter whose token a card held.
    static void joinCompanyWithUserId(const QString& userId, Success succeed, Failure failure,
                                      QObject* context = nullptr);
    // The registration link ("registerURL").
    static void getRegisterH5URLSucceed(Success succeed, Failure failure, QObject* context = nullptr);
    // Has the server invite one number to register.
    static void inviteRegisterWithMobile(const QString& mobile, Success succeed, Failure failure,
                                         QObject* context = nullptr);
};
