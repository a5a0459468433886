#pragma once

#include "foundation/Error.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>

// A GET whose reply is a JSON object, for the outside services of the in-app
// web page (the WeChat API, the partner web application). Query values are
// percent-encoded; the address is logged without its query, since it may
// carry a code, a token or the application secret. A transport failure, a
// status outside 2xx, a content type other than the five JSON-ish ones and a
// 2xx body that is not a JSON object all end in `failure`; exactly one of
// the callbacks runs, on the main thread, also after the page that started
// the request has closed.
namespace WebJsonGet {

using Query = QList<QPair<QString, QString>>;
using Success = std::function<void(const QVariantMap& reply)>;
using Failure = std::function<void(const Error& error)>;

// `root` + `path` with `query` appended.
QUrl address(const QString& root, const QString& path, const Query& query);

void get(const QUrl& url, Success success, Failure failure);

// The query of a reply's members as a GET sends them: texts as they are,
// numbers as decimal text, true and false as "1" and "0", an array as one
// "name[]" key per element (none when empty), null as the empty text and an
// object as its compact JSON text.
Query queryOf(const QVariantMap& members);
// One member's value as queryOf() sends it (an array as its compact JSON text).
QString valueText(const QVariant& value);

} // namespace WebJsonGet
