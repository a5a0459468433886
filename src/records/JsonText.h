#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QStringView>

// Compact JSON text, byte for byte as QJsonDocument writes it (numbers and
// escapes as Qt writes them), appended straight to the output. One
// difference: a U+FEFF that starts a string is written as an escape, because
// Qt's parser drops it there as a byte-order mark.
namespace JsonText {

// The text as a quoted JSON string in UTF-8.
void appendJsonString(QByteArray& out, QStringView text);
// The quoted key and its colon, after a comma unless it is the first.
void appendJsonKey(QByteArray& out, bool& first, QStringView key);
void appendJsonValue(QByteArray& out, const QJsonValue& value);

template <class Array, class AppendElement>
void appendJsonArray(QByteArray& out, const Array& elements, AppendElement&& appendElement)
{
    out.append('[');
    bool first = true;
    for (const auto& element : elements) {
        if (!first)
            out.append(',');
        first = false;
        appendElement(element);
    }
    out.append(']');
}

} // namespace JsonText
