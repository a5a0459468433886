// The key/values reader against Qt's JSON parser: whenever the reader takes
// a text it must be one Qt parses whole into an object or an array, and the
// key/values must be the same values of the same types; text over the
// limits is refused only when it really holds more values or nests deeper.
#include "FuzzInput.h"
#include "records/JsonKeyValues.h"

#include <QJsonDocument>
#include <QVariantList>
#include <QVariantMap>
#include <cstdlib>
#include <cstring>

namespace {

bool same(const QVariant& a, const QVariant& b)
{
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap();
        const QVariantMap y = b.toMap();
        if (x.size() != y.size())
            return false;
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
            if (i.key() != j.key() || !same(i.value(), j.value()))
                return false;
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList();
        const QVariantList y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!same(x[i], y[i]))
                return false;
        return true;
    }
    case QMetaType::Double: {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case QMetaType::Nullptr:
        return true;
    default:
        return a == b;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text = FuzzInput::bytes(data, size);
    // Limits small enough for the fuzzer to reach, as the client's are for
    // its replies.
    const JsonKeyValues::Limits limits{64, 8};
    QVariant ours;
    const JsonKeyValues::Outcome outcome = JsonKeyValues::read(text, limits, ours);
    if (outcome == JsonKeyValues::Outcome::Unread)
        return 0;
    QJsonParseError error{};
    const QJsonDocument parsed = QJsonDocument::fromJson(text, &error);
    if (outcome == JsonKeyValues::Outcome::OverLimits) {
        // Refused text need not parse (it may break off after the limit),
        // but text that parses must really be over the limits: unlimited,
        // the reader takes it.
        if (error.error == QJsonParseError::NoError) {
            QVariant whole;
            if (JsonKeyValues::read(text, {qint64(1) << 40, 1 << 20}, whole) == JsonKeyValues::Outcome::OverLimits)
                std::abort();
        }
        return 0;
    }
    if (error.error != QJsonParseError::NoError || !(parsed.isObject() || parsed.isArray()))
        std::abort();   // the reader took text Qt refuses
    if (!same(ours, parsed.toVariant()))
        std::abort();
    return 0;
}
