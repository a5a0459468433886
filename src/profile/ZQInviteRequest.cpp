#include "profile/ZQInviteRequest.h"

namespace {

void post(const char* path, const std::optional<QVariantMap>& params, ZQInviteRequest::Success succeed,
          ZQInviteRequest::Failure failure, QObject* context)
{
    ZQHttpTool::postTarnRequestWithPath(
        QString::fromLatin1(path), params,
        [succeed](const QVariant& value) {
            if (succeed)
                succeed(value);
        },
        [failure](const std::optional<Error>& error) {
            if (failure)
                failure(error);
        },
        context);
}

} // namespace

void ZQInviteRequest::getContactsStateWithPhoneArray(const QStringList& phoneArray, Success succeed,
                                                     Failure failure, QObject* context)
{
    post("/rest/tarnInvitation/getContactState", QVariantMap{{QStringLiteral("contacts"), phoneArray}},
         std::move(succeed), std::move(failure), context);
}

void ZQInviteRequest::joinCompanyWithUserId(const QString& userId, Success succeed, Failure failure,
                                            QObject* context)
{
    post("/rest/tarnInvitation/joinByInvitation", QVariantMap{{QStringLiteral("invitorToken"), userId}},
         std::move(succeed), std::move(failure), context);
}

void ZQInviteRequest::getRegisterH5URLSucceed(Success succeed, Failure failure, QObject* context)
{
    post("/rest/tarnInvitation/getRegisterURL", std::nullopt, std::move(succeed), std::move(failure), context);
}

void ZQInviteRequest::inviteRegisterWithMobile(const QString& mobile, Success succeed, Failure failure,
                                               QObject* context)
{
    post("/rest/tarnInvitation/invite", QVariantMap{{QStringLiteral("mobile"), mobile}}, std::move(succeed),
         std::move(failure), context);
}
