#pragma once

// The readers every source of the messenger's model uses on what a request
// and the stored messages carry: the client sends ids and numbers as JSON
// numbers or as texts, and the model reads both the same way.
#include "RecordedRequest.h"

#include <QJsonValue>
#include <QString>

namespace ImFields {

// The request's field `name` ("" when it sends none).
inline QString field(const RecordedRequest& request, const char* name)
{
    return request.field(QString::fromLatin1(name)).value_or(QString());
}

// A number given as a number or as text.
inline qint64 integer(const QJsonValue& value)
{
    return value.isString() ? value.toString().toLongLong() : value.toVariant().toLongLong();
}

// An id (a member's, a message's, a record's) given as a number or as text, as text.
inline QString idText(const QJsonValue& id)
{
    return id.isDouble() ? QString::number(id.toInteger()) : id.toString();
}

} // namespace ImFields
