#pragma once

#include "foundation/Error.h"

#include <QString>

// The one table of what the request path tells the user about a transport failure:
// for each failure of the HTTP client and each failure the path detects
// itself, the description a Chinese phone shows for it. The error keeps its
// domain and code; only the description comes from here.
namespace TransportFailure {

// The error of a failure with `domain` and `code`. `status` is the HTTP
// status of a reply the path refused for its status (0 when there is none);
// the error keeps it under kStatusKey of its user info.
Error error(const QString& domain, qint64 code, int status = 0);
inline constexpr const char* kStatusKey = "status";

// The description the table gives that failure.
QString description(const QString& domain, qint64 code, int status = 0);

} // namespace TransportFailure
