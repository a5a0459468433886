// The log redactor: a secret made of the fuzzer's text, written in the line
// shapes the client writes (a request address, compact JSON, JSON inside a
// JSON text, a printed dictionary, a form body), must not survive
// redaction. The secret carries a marker; no part of a redacted line may
// hold it.
#include "FuzzInput.h"
#include "foundation/DebugLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QVariantMap>
#include <cstdlib>

namespace {

const QString kMarker = QStringLiteral("Q7xZ");

QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void expectMasked(const QString& line)
{
    if (DebugLog::redact(line).contains(kMarker))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the member's name; the rest is the text.
    const QString names[] = {QStringLiteral("password"), QStringLiteral("access_token"),
                             QStringLiteral("client_secret"), QStringLiteral("sesscode")};
    const QString name = names[data[0] % 4];
    const QString text = FuzzInput::utf16(data + 1, size - 1);
    if (!QStringView(text).isValidUtf16() || text.contains(kMarker))
        return 0;
    const QString secret = kMarker + text;

    // As the client writes its request lines: the structure is masked before
    // it is printed, so the secret's neighbour may hold anything.
    const QVariantMap crafted{{QStringLiteral("mobile"), text}, {name, secret}};
    const QVariantMap masked = DebugLog::redact(crafted);
    expectMasked(DebugLog::describe(masked));
    expectMasked(compact(QJsonObject::fromVariantMap(masked)));
    QUrl address(QStringLiteral("http://h/rest/p"));
    address.setQuery(QStringLiteral("v=2.1.0&") + name + u'=' +
                     QString::fromLatin1(QUrl::toPercentEncoding(secret)));
    expectMasked(DebugLog::redactedAddress(address));

    // Text that arrives as text: a secret among ordinary members, in each
    // printed form.
    const QJsonObject object{{QStringLiteral("mobile"), QStringLiteral("13800138000")}, {name, secret}};
    expectMasked(QStringLiteral("Tarn Request ") + compact(object));
    expectMasked(compact(QJsonObject{{QStringLiteral("param"), compact(object)}}));
    expectMasked(DebugLog::describe(object.toVariantMap()));
    expectMasked(QStringLiteral("http://h/rest/p?") + name + u'=' +
                 QString::fromLatin1(QUrl::toPercentEncoding(secret)) + QStringLiteral("&v=2.1.0"));

    // Any text at all: redaction ends and keeps the text well formed.
    const QString any = FuzzInput::utf16(data, size);
    if (!QStringView(DebugLog::redact(any)).isValidUtf16())
        std::abort();
    return 0;
}
