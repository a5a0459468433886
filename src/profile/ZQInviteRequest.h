#pragma once

#include "server/ZQHttpTool.h"

#include <QString>
#include <QStringList>
#include <functional>

class UIImage;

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
    // A card image the server draws for the user ("getRegisterImage",
    // "getInviteImage"), fetched by GET with the CRM query and never kept:
    // each call downloads it again. `loaded` gets a freshly downloaded image
    // only; dropped with `context`.
    static void loadCardImage(const QString& path, QObject* context, std::function<void(const UIImage& image)> loaded);
};
