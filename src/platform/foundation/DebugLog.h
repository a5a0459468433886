#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class QUrl;

// The debug log. Two line formats: "%s [Line %d] %@" (function, line, text)
// and "<%p %@:%s(%d)> %@" (object, file, function, line, text). Every line is
// redacted before it is written: secrets never reach the log.
namespace DebugLog {

void log(const char* function, int line, const QString& text);
void logObject(const void* object, const char* file, const char* function, int line,
               const QString& text);

// Replaces the values of secret-named members (access_token, token, password,
// client_secret, clientSecret, code, sesscode, device_token, PIN, pass, ...)
// in query strings, form bodies, JSON text and printed dictionaries with "***".
QString redact(const QString& text);
// The same for a dictionary, recursively.
QVariantMap redact(const QVariantMap& map);
// The address as text with the values of its secret query items (and a
// password in it) masked. The items are masked before the address is
// printed, so a secret holding a blank or an "&" cannot slip past.
QString redactedAddress(const QUrl& url);

// What a log line shows of a body: at most kExcerptBytes of it and, when it
// is longer, its full length. A server decides a body's size; a log line
// must not grow with it.
inline constexpr qsizetype kExcerptBytes = 4096;
QString excerpt(const QByteArray& body);

// True when a member of that name holds a secret. Names of secret AppConfig
// settings count too. Case, "_" and "-" are ignored ("client_secret" and
// "clientSecret" are one name).
bool isSecretName(const QString& name);

// The text that the format "%@" gives for a value: a text stays itself, a
// number gives its decimal form, a flag 1 or 0, a JSON null "<null>", a
// dictionary or list its printed description ("{\n    key = value;\n}",
// "(\n    1,\n    2\n)"). Not redacted; log lines are redacted as a whole.
QString describe(const QVariant& value);

// Where lines go: stderr by default. A sink receives each finished, redacted line.
using Sink = std::function<void(const QString& line)>;
void setSink(Sink sink);   // an empty sink restores stderr
// The last lines (at most kCapturedLimit) since the last clear, redacted,
// kept in memory for tests whatever the sink.
inline constexpr int kCapturedLimit = 10000;
QStringList capturedLines();
void clearCaptured();

} // namespace DebugLog

#define ZQLog(text) ::DebugLog::log(__func__, __LINE__, (text))
#define ZQObjectLog(object, text) \
    ::DebugLog::logObject((object), __FILE__, __func__, __LINE__, (text))
