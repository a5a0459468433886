#pragma once

// The tests' messenger user: every session the tests' client signs in with
// is the same person, so the messenger model knows each token it is asked
// with as that member (a request without one is refused, as the service
// refuses it).
#include "ImModel.h"

#include <QString>

namespace ImTestUser {

inline constexpr const char* kMember = "7";

inline void knowEveryToken(ImModel& im, const QString& member = QString::fromLatin1(kMember))
{
    im.memberOfToken = [member](const QString& token) { return token.isEmpty() ? QString() : member; };
}

} // namespace ImTestUser
