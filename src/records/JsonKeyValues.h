#pragma once

#include <QByteArrayView>
#include <QVariant>
#include <QtGlobal>

// Key/values read straight from JSON text: the QVariantMap or QVariantList
// that QJsonDocument::fromJson(text) followed by toVariantMap() or
// toVariantList() gives (a JSON null as a QVariant holding nullptr, whole
// numbers as qint64, others as double), without building the parsed
// document first. Stateless; any thread.
namespace JsonKeyValues {

// A document holding more values (each container and each element after a
// comma counts one, as the text shows them) or nesting deeper than this is
// refused before it is built whole.
struct Limits {
    qint64 values = 0;
    int depth = 0;
};

enum class Outcome {
    Read,         // `out` holds the object's or array's key/values
    OverLimits,   // the text holds more values or nests deeper than allowed
    Unread,       // not read here (not JSON, or a form the reader leaves to
                  // Qt's parser): ask the parser
};

Outcome read(QByteArrayView text, const Limits& limits, QVariant& out);

} // namespace JsonKeyValues
