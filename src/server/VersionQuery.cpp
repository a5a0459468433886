/*
 * Asks the version service whether a newer client is published, by posting a gzipped JSON query
 * and unpacking the reply. ask() moves itself to the main thread and calls fetchInfo(), which
 * sends requestBody() and has infoOfReply() read the body off the main thread. The result comes
 * back to answer(), which stores the update message before it compares versions. A failure at any
 * step travels as an empty optional and ends as false.
 */
#include "server/VersionQuery.h"

#include "foundation/AppConfig.h"
#include "foundation/Dispatch.h"
#include "server/HttpExchange.h"
#include "server/ZQUtilities.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/data/ReplyDecoding.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <zlib.h>

namespace {

// infoOfReply() compares this with the first element of the reply's "result" list.
constexpr char kSuccessStatus[] = "E000";
constexpr char kClientType[] = "10";

// Compresses in one deflate() call, which works because the output buffer is sized for the worst
// case. Any failure gives an empty array.
QByteArray gzip(const QByteArray& data)
{
    z_stream stream{};
    // 15 + 16: a gzip header and trailer around the deflate stream.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return {};
    // The bound depends on the stream's settings, gzip wrapper included, so it is asked for after
    // deflateInit2().
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // Cuts off the uninitialised tail; total_out has to be read before deflateEnd() frees the
    // stream state.
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

// The decimal digits a version part starts with, without leading zeros
// ("" for 0 and for a part without digits).
QStringView partNumber(QStringView part)
{
    // For " 010b" the trimmed part is "010b", the digits end at 3, the first non-zero digit is at
    // 1, and the result is "10".
    part = part.trimmed();
    qsizetype end = 0;
    // isDigit() also accepts digits of other scripts; the 0x80 limit keeps to ASCII, whose
    // character order is the numeric order compareNumbers() needs.
    while (end < part.size() && part.at(end).isDigit() && part.at(end).unicode() < 0x80)
        ++end;
    qsizetype start = 0;
    while (start < end && part.at(start) == u'0')
        ++start;
    return part.mid(start, end - start);
}

// Compares two digit strings without leading zeros, however long.
int compareNumbers(QStringView a, QStringView b)
{
    // Without leading zeros the longer number is the larger: "10" beats "9" on length alone.
    // Nothing is converted to an integer, so nothing can overflow.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

// `hadContext` is needed beside the pointer, because a null QPointer may mean either that no
// context was given or that it has been destroyed.
void answer(const QPointer<QObject>& context, bool hadContext,
            const std::function<void(bool)>& done, const std::optional<QVariantList>& info)
{
    bool newer = false;
    if (info) {
        if (AppContext* delegate = ZQUtilities::appDelegate())
            delegate->setUpdateMessage(*info);
        // The published version is the first entry of the list. On an empty list value(0) is an
        // invalid QVariant, so the type check fails and `newer` stays false.
        const QVariant published = info->value(0);
        if (published.typeId() == QMetaType::QString)
            newer = VersionQuery::isNewer(published.toString(), AppConfig::shared().shortVersion());
    }
    if (done && (!hadContext || context))
        done(newer);
}

} // namespace

void VersionQuery::ask(QObject* context, std::function<void(bool newer)> done)
{
    const QPointer<QObject> guard(context);
    const bool hadContext = context != nullptr;
    if (!Dispatch::isMainThread()) {
        // Runs the whole method again on the main thread; `mutable` lets the lambda move `done` on
        // instead of copying it.
        Dispatch::async([guard, hadContext, done = std::move(done)]() mutable {
            if (!hadContext || guard)
                ask(guard.data(), std::move(done));
        });
        return;
    }
    // The update message is stored even when the context has gone: no context here.
    fetchInfo(nullptr, [guard, hadContext, done = std::move(done)](const std::optional<QVariantList>& info) {
        answer(guard, hadContext, done, info);
    });
}

void VersionQuery::fetchInfo(QObject* context, std::function<void(const std::optional<QVariantList>& info)> done)
{
    const QPointer<QObject> guard(context);
    const bool hadContext = context != nullptr;
    HttpExchange::Request request;
    request.url = QUrl(AppConfig::shared().versionQueryRoot() + QLatin1String(kPath));
    // What the platform sends for a body of no declared type.
    request.headers.append({QByteArrayLiteral("Content-Type"),
                            QByteArrayLiteral("application/x-www-form-urlencoded")});
    request.body = requestBody();
    // The status is not judged: the body alone answers.
    request.anyStatus = true;
    request.timeoutMs = timeoutMs();
    HttpExchange::send(request, [guard, hadContext, done = std::move(done)](
                                    const std::optional<Error>& error, const QByteArray& body) {
        // Inflating may take a moment for a large reply: off the main thread.
        auto info = std::make_shared<std::optional<QVariantList>>();
        // A failed exchange takes the same route with an empty body, so `done` is reached through
        // one path. The shared pointer carries the result from the first function to the second.
        HttpExchange::offMainThread(
            [info, body = error ? QByteArray() : body] { *info = infoOfReply(body); },
            [guard, hadContext, done, info] {
                if (done && (!hadContext || guard))
                    done(*info);
            });
    });
}

QByteArray VersionQuery::requestBody()
{
    const QJsonObject query{
        {QStringLiteral("appkey"), AppConfig::shared().versionAppKey()},
        {QStringLiteral("client_type"), QString::fromLatin1(kClientType)},
    };
    return gzip(QJsonDocument(query).toJson(QJsonDocument::Indented));
}

std::optional<QVariantList> VersionQuery::infoOfReply(const QByteArray& body)
{
    QByteArray base64;
    if (ReplyDecoding::inflate(body, base64) != ReplyDecoding::Status::Ok)
        return std::nullopt;
    // Strict decoding: an illegal character rejects the reply instead of being skipped.
    const auto decoded =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QVariant reply = ReplyDecoding::parseJson(*decoded);
    if (reply.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap members = reply.toMap();
    const QVariant result = members.value(QStringLiteral("result"));
    const QVariant info = members.value(QStringLiteral("info"));
    if (result.typeId() != QMetaType::QVariantList || info.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    // An empty "result" list gives an invalid QVariant here and is refused by the type check.
    const QVariant status = result.toList().value(0);
    if (status.typeId() != QMetaType::QString || status.toString() != QLatin1String(kSuccessStatus))
        return std::nullopt;
    return info.toList();
}

bool VersionQuery::isNewer(const QString& published, const QString& running)
{
    const QList<QStringView> a = QStringView(published).split(u'.');
    const QList<QStringView> b = QStringView(running).split(u'.');
    // The first unequal part decides. "2.10.0" against "2.9.0" ties on "2", then "10" beats "9",
    // so the answer is true. "2.1" against "2.1.0" compares a missing part with a "0" stripped to
    // nothing, so they are equal and the answer is false.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QStringView left = i < a.size() ? partNumber(a.at(i)) : QStringView();
        const QStringView right = i < b.size() ? partNumber(b.at(i)) : QStringView();
        const int order = compareNumbers(left, right);
        if (order != 0)
            return order > 0;
    }
    return false;
}

int VersionQuery::timeoutMs()
{
    bool ok = false;
    // Text that is not a number clears `ok`; zero and negative values are refused too, so the
    // result is positive in every case.
    const int configured =
        AppConfig::shared().value(QLatin1String(kTimeoutSetting)).trimmed().toInt(&ok);
    return ok && configured > 0 ? configured : kDefaultTimeoutMs;
}
