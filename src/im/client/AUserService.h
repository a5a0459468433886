#pragma once

#include "im/client/AServiceBase.h"

// The colleague facade: one user's profile in a space.
class AUserService final : public AServiceBase {
public:
    AUserService() = delete;

    // "user/getUserInfoInQZ"; a reply for member id 0, for the held own
    // profile's member id, or while no own profile is held, becomes the own
    // profile (delegate, saved dictionary, account record). Success receives
    // the whole reply.
    static void getUserInfoInQZ(const QString& qzId, qint64 member_id, const QString& idtype,
                                std::function<void(const QVariant& reply)> success,
                                std::function<void(const std::shared_ptr<ErrorModel>&)> error);
};
