#pragma once

#include <QString>
#include <QVariantMap>

// Dictionaries kept in the user defaults (the session manager's login data,
// the messenger's account dictionary) are written without their secrets:
// the token and the password live in the keychain only.
namespace StoredSecrets {

// True for the members that are never written to the user defaults
// ("access_token", "refresh_token", "password", "PHPSESSID").
bool isStrippedMember(const QString& name);
// The dictionary without those members, at every depth (inside nested
// dictionaries and lists of dictionaries too).
QVariantMap stripped(const QVariantMap& dictionary);

} // namespace StoredSecrets
