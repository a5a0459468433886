#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QStringView>
#include <cstring>

// Compact JSON text, byte for byte as QJsonDocument writes it (numbers and
// escapes as Qt writes them), appended straight to the output. One
// difference: a U+FEFF that starts a string is written as an escape, because
// Qt's parser drops it there as a byte-order mark.
namespace JsonText {

// Where the text is written: a cursor into room that grows geometrically,
// so that writing a piece costs no call into QByteArray.
class Out {
public:
    // Room for `size` more bytes at the cursor.
    char* room(qsizetype size)
    {
        if (end_ - at_ < size)
            grow(size);
        return at_;
    }
    // The cursor moved past what was written into the room.
    void advance(char* to) { at_ = to; }

    void append(char c)
    {
        *room(1) = c;
        ++at_;
    }
    void append(QByteArrayView bytes)
    {
        char* const to = room(bytes.size());
        std::memcpy(to, bytes.data(), size_t(bytes.size()));
        at_ = to + bytes.size();
    }
    template <size_t N>
    void append(const char (&literal)[N])
    {
        append(QByteArrayView(literal, N - 1));
    }

    // The text written; the output is empty afterwards.
    QByteArray take();

private:
    void grow(qsizetype size);

    QByteArray bytes_;
    char* at_ = nullptr;
    char* end_ = nullptr;
};

// The text as a quoted JSON string in UTF-8.
void appendJsonString(Out& out, QStringView text);
// The quoted key and its colon, after a comma unless it is the first.
void appendJsonKey(Out& out, bool& first, QStringView key);
// A whole number as JSON writes it.
void appendInteger(Out& out, qint64 value);
void appendJsonValue(Out& out, const QJsonValue& value);

template <class Array, class AppendElement>
void appendJsonArray(Out& out, const Array& elements, AppendElement&& appendElement)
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
