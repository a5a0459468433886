#include "records/JsonKeyValues.h"

#include "records/JsonTextScanner.h"

#include <QVariantList>
#include <QVariantMap>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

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
        Shape root;
        const bool read = readValue(out, root);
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

    // The objects of a reply repeat their keys, in the same order for the
    // elements of one list: each member's key is compared in place with the
    // key the same member had in the last object of the same place in the
    // document (its shape), and a new key is made once and shared by every
    // map that holds it.
    struct Shape;
    struct Member {
        QByteArrayView bytes;
        QString key;
        std::unique_ptr<Shape> value;
    };
    struct Shape {
        std::vector<Member> members;   // of an object
        std::unique_ptr<Shape> element;   // of a list's elements
        // The last text read at this place, kept the same way as the keys:
        // the elements of a list repeat many of their texts (owner, dates,
        // region codes, titles), and an equal text is then shared, not made
        // again.
        QByteArrayView textBytes;
        QString text;
    };

    static Shape& shapeIn(std::unique_ptr<Shape>& place)
    {
        if (!place)
            place = std::make_unique<Shape>();
        return *place;
    }

    // The key of member `index` of an object of `shape`, and that member's place.
    bool readKey(Shape& shape, size_t index, QString& key, Member*& member)
    {
        QByteArrayView plain;
        QByteArray escaped;
        bool hasEscape = false;
        if (!take('"') || !readStringBytes(plain, escaped, hasEscape))
            return false;
        if (index >= shape.members.size())
            shape.members.resize(index + 1);
        member = &shape.members[index];
        if (hasEscape) {
            key = nonNullText(escaped);
            return true;
        }
        if (member->key.isNull() || member->bytes != plain) {
            const std::string_view bytes(plain.data(), size_t(plain.size()));
            auto known = keys_.find(bytes);
            if (known == keys_.end()) {
                known = keys_.emplace(bytes, nonNullText(plain)).first;
            }
            *member = Member{plain, known->second, nullptr};
        }
        key = member->key;
        return true;
    }

    // A JSON string's text: never a null QString, as the parser gives it.
    static QString nonNullText(QByteArrayView utf8)
    {
        QString text = textOf(utf8);
        if (text.isNull())
            text = QStringLiteral("");
        return text;
    }

    bool readMap(QVariant& out, Shape& shape)
    {
        if (!open())
            return false;
        std::map<QString, QVariant> members;
        size_t index = 0;
        const bool read = readSequence('}', [&](bool afterComma) {
            if (afterComma && !count())
                return false;
            QString key;
            Member* member = nullptr;
            if (!readKey(shape, index++, key, member) || !take(':'))
                return false;
            // Keys mostly come in order; a key given twice keeps its last
            // value, as in the parser.
            const auto entry = members.try_emplace(members.end(), std::move(key));
            return readValue(entry->second, shapeIn(member->value));
        });
        if (read)
            out = QVariantMap(std::move(members));
        return read;
    }

    bool readList(QVariant& out, Shape& shape)
    {
        if (!open())
            return false;
        QVariantList elements;
        Shape& element = shapeIn(shape.element);
        const bool read = readSequence(']', [&](bool afterComma) {
            if (afterComma && !count())
                return false;
            elements.emplaceBack();
            return readValue(elements.back(), element);
        });
        if (read)
            out = std::move(elements);
        return read;
    }

    bool readValue(QVariant& out, Shape& shape)
    {
        skipSpace();
        if (at_ == end_)
            return false;
        switch (*at_) {
        case '"': {
            ++at_;
            QByteArrayView plain;
            QByteArray escaped;
            bool hasEscape = false;
            if (!readStringBytes(plain, escaped, hasEscape))
                return false;
            if (hasEscape) {
                out = nonNullText(escaped);
                return true;
            }
            if (shape.text.isNull() || shape.textBytes != plain) {
                shape.textBytes = plain;
                shape.text = nonNullText(plain);
            }
            out = shape.text;
            return true;
        }
        case '{':
            return readMap(out, shape);
        case '[':
            return readList(out, shape);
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
