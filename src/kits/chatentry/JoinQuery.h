#pragma once

#include <QString>
#include <QVariantMap>

// Both scanners read a company-join code's query: the messenger's and the
// invitation scanner of the profile.
namespace JoinQuery {
// The pairs of a join code's query ("key=value" joined by "&"; a pair
// without "=" is skipped; the value ends at a second "=").
QVariantMap pairs(const QString& text);
// Whether a value of such a query names nothing: empty, or only blanks once
// its percent escapes are read ("%20"). A join needs its company and its
// inviter named.
bool isBlank(const QString& value);
} // namespace JoinQuery
