#include "records/JsonKeyValues.h"

#include "records/JsonTextScanner.h"

#include <QVariantList>
#include <QVariantMap>
#include <map>
#include <string_view>
#include <unordered_map>

namespace JsonKeyValues {

namespace {

class KeyValuesReader : private JsonTextScanner {
public:
    KeyValuesReader(QByteArrayView text, const Limits& limits)
        : JsonTextScanner(text.data(), text.data() + text.size()), limits_(limits)
    {
    }

    Outcome readRoot(QVariant& out)
    {
        skipSpace();
        if (at_ == end_ || (*at_ != '{' && *at_ != '['))
            return Outcome::Unread;
        const bool read = readValue(out);
        if (over_)
            return Outcome::OverLimits;
        skipSpace();
        return read && at_ == end_ ? Outcome::Read : Outcome::Unread;
    }

private:
    // One more value; false (and the text refused) past the limits.
    bool count()
    {
        if (++values_ > limits_.values)
            over_ = true;
        return !over_;
    }

    // A container opens: one value, one level deeper.
    bool open()
    {
        if (depth_ + 1 > limits_.depth)
            over_ = true;
        return count();
    }

    // The objects of a reply repeat their keys: each distinct key is made
    // once and shared by every map that holds it.
    bool readKey(QString& key)
    {
        QByteArrayView plain;
        QByteArray escaped;
        bool hasEscape = false;
        if (!take('"') || !readStringBytes(plain, escaped, hasEscape))
            return false;
        if (hasEscape) {
            key = textOf(escaped);
        } else {
            const std::string_view bytes(plain.data(), size_t(plain.size()));
            auto known = keys_.find(bytes);
            if (known == keys_.end())
                known = keys_.emplace(bytes, textOf(plain)).first;
            key = known->second;
        }
        if (key.isNull())
            key = QStringLiteral("");
        return true;
    }

    bool readMap(QVariant& out)
    {
        if (!open())
            return false;
        std::map<QString, QVariant> members;
        const bool read = readSequence('}', [&](bool afterComma) {
            if (afterComma && !count())
                return false;
            QString key;
            QVariant value;
            if (!readKey(key) || !take(':') || !readValue(value))
                return false;
            // Keys mostly come in order; a key given twice keeps its last value, as in the parser.
            members.insert_or_assign(members.end(), std::move(key), std::move(value));
            return true;
        });
        if (read)
            out = QVariantMap(std::move(members));
        return read;
    }

    bool readList(QVariant& out)
    {
        if (!open())
            return false;
        QVariantList elements;
        const bool read = readSequence(']', [&](bool afterComma) {
            if (afterComma && !count())
                return false;
            elements.emplaceBack();
            return readValue(elements.back());
        });
        if (read)
            out = std::move(elements);
        return read;
    }

    bool readValue(QVariant& out)
    {
        skipSpace();
        if (at_ == end_)
            return false;
        switch (*at_) {
        case '"': {
            ++at_;
            QString text;
            if (!readString(text))
                return false;
            out = std::move(text);
            return true;
        }
        case '{':
            return readMap(out);
        case '[':
            return readList(out);
        case 't':
            out = true;
            return literal("true", 4);
        case 'f':
            out = false;
            return literal("false", 5);
        case 'n':
            out = QVariant::fromValue(nullptr);
            return literal("null", 4);
        default: {
            Number number;
            if (!readNumber(number))
                return false;
            out = number.whole ? QVariant(number.integer) : QVariant(number.real);
            return true;
        }
        }
    }

    const Limits limits_;
    qint64 values_ = 0;
    bool over_ = false;
    std::unordered_map<std::string_view, QString> keys_;
};

} // namespace

Outcome read(QByteArrayView text, const Limits& limits, QVariant& out)
{
    QVariant value;
    const Outcome outcome = KeyValuesReader(text, limits).readRoot(value);
    if (outcome == Outcome::Read)
        out = std::move(value);
    return outcome;
}

} // namespace JsonKeyValues
