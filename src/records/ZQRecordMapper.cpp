#include "records/ZQRecordMapper.h"

#include "foundation/VariantKinds.h"
#include "records/JsonText.h"
#include "records/JsonTextScanner.h"
#include "records/ZQRecordRegistry.h"

#include <QCborMap>
#include <QCborValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QMutex>
#include <QVarLengthArray>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <numeric>
#include <type_traits>
#include <unordered_map>
#include <variant>

namespace {

enum class FieldKind { Text, Number, Flag, Float, Int64, Int32, Data, Record, List, Other };

struct Field {
    int index = -1;   // the property's index in the record kind
    QString name;
    QByteArray jsonKey;   // the name quoted for JSON text, with its colon
    FieldKind kind = FieldKind::Other;
    // The accessors of the class that declares the property, and the
    // property's index among that class's own.
    QMetaObject::Data::StaticMetacallFunction access = nullptr;
    int ownIndex = -1;
    QString recordKind;   // declared kind of a nested record
    // The declared kind's factory, when it was registered as the table was built.
    ZQRecordRegistry::Factory factory = nullptr;
};
using FieldList = QList<Field>;

// The fields of a record kind in declaration order (filling, key/values) and
// in the order a JSON object keeps its keys (the JSON text).
struct FieldTable {
    FieldList fields;
    QList<const Field*> byKey;
    QHash<QString, qsizetype> positionOf;   // field name -> index in `fields`
    // Field names as UTF-8 bytes, in byte order, with their index in `fields`
    // (the text reader looks keys up without making strings of them).
    std::vector<std::pair<QByteArray, qsizetype>> byUtf8Name;
};

FieldKind kindOf(const QMetaType& type)
{
    if (type == QMetaType::fromType<QString>())
        return FieldKind::Text;
    if (type == QMetaType::fromType<QVariant>())
        return FieldKind::Number;
    if (type == QMetaType::fromType<bool>())
        return FieldKind::Flag;
    if (type == QMetaType::fromType<float>())
        return FieldKind::Float;
    if (type == QMetaType::fromType<qint64>())
        return FieldKind::Int64;
    if (type == QMetaType::fromType<int>())
        return FieldKind::Int32;
    if (type == QMetaType::fromType<QByteArray>())
        return FieldKind::Data;
    if (type == QMetaType::fromType<RecordPtr>())
        return FieldKind::Record;
    if (type == QMetaType::fromType<ListPtr>())
        return FieldKind::List;
    return FieldKind::Other;
}

QByteArray jsonKeyOf(const QString& name);

FieldList buildFields(const QMetaObject* meta)
{
    FieldList fields;
    for (int i = ZQRecord::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        Field field{property.propertyIndex(), name, jsonKeyOf(name), kindOf(property.metaType()),
                    property.enclosingMetaObject()->d.static_metacall, property.relativePropertyIndex(), {}, nullptr};
        if (field.kind == FieldKind::Other)
            continue;
        if (field.kind == FieldKind::Record) {
            const QMetaObject* owner = property.enclosingMetaObject();
            const int info = owner->indexOfClassInfo(property.name());
            if (info >= 0)
                field.recordKind = QString::fromLatin1(owner->classInfo(info).value());
            field.factory = ZQRecordRegistry::factory(field.recordKind);
        }
        // A derived record that declares a field again replaces the base's.
        const auto same = std::find_if(fields.begin(), fields.end(),
                                       [&](const Field& f) { return f.name == field.name; });
        if (same != fields.end())
            *same = field;
        else
            fields.append(field);
    }
    return fields;
}

std::unique_ptr<const FieldTable> buildTable(const QMetaObject* meta)
{
    auto table = std::make_unique<FieldTable>();
    table->fields = buildFields(meta);
    for (const Field& field : std::as_const(table->fields)) {
        table->positionOf.insert(field.name, table->byKey.size());
        table->byUtf8Name.emplace_back(field.name.toUtf8(), table->byKey.size());
        table->byKey.append(&field);
    }
    std::sort(table->byUtf8Name.begin(), table->byUtf8Name.end());
    // A JSON object orders its keys by their UTF-16 code units.
    std::sort(table->byKey.begin(), table->byKey.end(),
              [](const Field* a, const Field* b) { return QStringView(a->name) < QStringView(b->name); });
    return table;
}

// Field tables per kind, built once and kept for the process (records are
// mapped on the main thread and on the JSON cache's queue).
const FieldTable& tableOf(const QMetaObject* meta)
{
    // Tables are never dropped, so each thread may keep the last one it used.
    thread_local const QMetaObject* lastMeta = nullptr;
    thread_local const FieldTable* lastTable = nullptr;
    if (meta == lastMeta)
        return *lastTable;
    static QMutex mutex;
    static std::unordered_map<const QMetaObject*, std::unique_ptr<const FieldTable>> cache;
    QMutexLocker locker(&mutex);
    auto it = cache.find(meta);
    if (it == cache.end())
        it = cache.emplace(meta, buildTable(meta)).first;
    lastMeta = meta;
    lastTable = it->second.get();
    return *lastTable;
}

const FieldList& fieldsOf(const QMetaObject* meta)
{
    return tableOf(meta).fields;
}

// Field access through the record kind's own accessors, with the value in
// its declared type (no QVariant in between, no conversion look-up), called
// straight on the declaring class (no walk up the class chain).
void accessField(const ZQRecord& record, const Field& field, QMetaObject::Call call, void** argv)
{
    auto* object = const_cast<ZQRecord*>(&record);
    if (field.access)
        field.access(object, call, field.ownIndex, argv);
    else
        QMetaObject::metacall(object, call, field.index, argv);
}

template <class T>
void writeField(ZQRecord& record, const Field& field, const T& value)
{
    int status = -1;
    int flags = 0;
    QVariant unused;
    void* argv[] = {const_cast<T*>(&value), &unused, &status, &flags};
    accessField(record, field, QMetaObject::WriteProperty, argv);
}

template <class T>
T readField(const ZQRecord& record, const Field& field)
{
    T value{};
    int status = -1;
    QVariant unused;
    void* argv[] = {&value, &unused, &status};
    accessField(record, field, QMetaObject::ReadProperty, argv);
    return value;
}

// The dictionary or array a value holds, read in place when it is already one
// (QVariantMap, QVariantList, a shared list); else converted into `storage`.
const QVariantMap* dictionaryView(const QVariant& value, QVariantMap& storage)
{
    if (value.metaType().id() == QMetaType::QVariantMap)
        return static_cast<const QVariantMap*>(value.constData());
    return ZQRecordMapper::dictionaryOf(value, storage) ? &storage : nullptr;
}

const QVariantList* arrayView(const QVariant& value, QVariantList& storage)
{
    if (value.metaType().id() == QMetaType::QVariantList)
        return static_cast<const QVariantList*>(value.constData());
    if (value.metaType() == QMetaType::fromType<ListPtr>())
        return static_cast<const ListPtr*>(value.constData())->get();
    return ZQRecordMapper::arrayOf(value, storage) ? &storage : nullptr;
}

RecordPtr makeRecord(ZQRecordRegistry::Factory factory, const QString& kind)
{
    return factory ? factory() : ZQRecordRegistry::create(kind);
}

// The two sources the filling walk reads: key/values (QVariant) and parsed
// JSON (QJsonValue). Both go through the same per-field rules below; only
// these small accessors differ.

// The scalar a value holds, as key/values carry it: a reference for a
// QVariant, JSON's own conversion otherwise (the one toVariantMap() uses).
const QVariant& scalarOf(const QVariant& value)
{
    return value;
}

QVariant scalarOf(const QJsonValue& value)
{
    return value.toVariant();
}

// Calls `use` with the dictionary a value holds; false when it holds none.
template <class Use>
bool withDictionary(const QVariant& value, Use&& use)
{
    if (value.metaType().id() == QMetaType::QJsonObject) {
        use(*static_cast<const QJsonObject*>(value.constData()));
        return true;
    }
    if (value.metaType().id() == QMetaType::QJsonValue) {
        const QJsonValue& json = *static_cast<const QJsonValue*>(value.constData());
        if (!json.isObject())
            return false;
        use(json.toObject());
        return true;
    }
    QVariantMap storage;
    const QVariantMap* map = dictionaryView(value, storage);
    if (!map)
        return false;
    use(*map);
    return true;
}

template <class Use>
bool withDictionary(const QJsonValue& value, Use&& use)
{
    if (!value.isObject())
        return false;
    use(value.toObject());
    return true;
}

// Calls `use` with the array a value holds; false when it holds none.
template <class Use>
bool withArray(const QVariant& value, Use&& use)
{
    if (value.metaType().id() == QMetaType::QJsonArray) {
        use(*static_cast<const QJsonArray*>(value.constData()));
        return true;
    }
    if (value.metaType().id() == QMetaType::QJsonValue) {
        const QJsonValue& json = *static_cast<const QJsonValue*>(value.constData());
        if (!json.isArray())
            return false;
        use(json.toArray());
        return true;
    }
    QVariantList storage;
    const QVariantList* list = arrayView(value, storage);
    if (!list)
        return false;
    use(*list);
    return true;
}

template <class Use>
bool withArray(const QJsonValue& value, Use&& use)
{
    if (!value.isArray())
        return false;
    use(value.toArray());
    return true;
}

// A list stored as it is: key/values keep their elements, JSON elements
// become key/values.
QVariantList plainList(const QVariantList& list)
{
    return list;
}

QVariantList plainList(const QJsonArray& array)
{
    return array.toVariantList();
}

template <class Array>
void appendRecordsOf(QVariantList& records, ZQRecordRegistry::Factory factory, const Array& elements)
{
    records.reserve(records.size() + elements.size());
    for (const auto& element : elements) {
        withDictionary(element, [&](const auto& dictionary) {
            RecordPtr record = factory();
            ZQRecordMapper::fill(*record, dictionary);
            records.append(recordVariant(record));
        });
    }
}

// One record per object element of `elements`, made by `factory`.
template <class Array>
ListPtr recordsOf(ZQRecordRegistry::Factory factory, const Array& elements)
{
    auto records = std::make_shared<QVariantList>();
    if (factory)
        appendRecordsOf(*records, factory, elements);
    return records;
}

bool isNullValue(const QVariant& value)
{
    return !value.isValid() || value.metaType().id() == QMetaType::Nullptr;
}

bool isBool(const QVariant& value)
{
    return value.metaType().id() == QMetaType::Bool;
}

bool isText(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QString;
}

// A number or boolean as whole-number text: plain digits, halves to even.
QString numberText(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double rounded = std::nearbyint(value.toDouble());   // default mode: to even
        if (rounded == 0.0)
            return QStringLiteral("0");
        if (std::fabs(rounded) < 9.0e18)
            return QString::number(static_cast<qint64>(rounded));
        return QString::number(rounded, 'f', 0);
    }
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return QString::number(value.toULongLong());
    default:
        return QString::number(value.toLongLong());
    }
}

// The number a text holds, or no value.
QVariant numberFromText(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qint64 integer = trimmed.toLongLong(&ok);
    if (ok)
        return QVariant(integer);
    const double real = trimmed.toDouble(&ok);
    if (ok && std::isfinite(real))
        return QVariant(real);
    return {};
}

// The truth value of a text: skips blanks, a sign and leading zeros; true on
// Y, y, T, t or a digit 1 to 9.
bool textTruth(const QString& text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    while (i < text.size() && text.at(i) == u'0')
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

std::optional<double> scalarNumber(const QVariant& value)
{
    if (isNumberVariant(value) || isBool(value))
        return value.toDouble();
    if (isText(value)) {
        const QVariant number = numberFromText(value.toString());
        if (number.isValid())
            return number.toDouble();
    }
    return std::nullopt;
}

std::optional<qint64> scalarInteger(const QVariant& value)
{
    if (isBool(value))
        return value.toBool() ? 1 : 0;
    if (isNumberVariant(value)) {
        if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float)
            return wholeNumberOf(value.toDouble());
        return value.toLongLong();
    }
    if (isText(value)) {
        const QVariant number = numberFromText(value.toString());
        if (number.metaType().id() == QMetaType::LongLong)
            return number.toLongLong();
        if (number.isValid())
            return wholeNumberOf(number.toDouble());
    }
    return std::nullopt;
}

bool isAbsent(const QVariant& value)
{
    return isNullValue(value);
}

// A scalar field from the value key/values hold for it.
void fillScalarField(ZQRecord& record, const Field& field, const QVariant& value)
{
    switch (field.kind) {
    case FieldKind::Text:
        if (isText(value)) {
            const QString& text = *static_cast<const QString*>(value.constData());
            writeField(record, field, text.isNull() ? QStringLiteral("") : text);
        } else if (isNumberVariant(value) || isBool(value)) {
            writeField(record, field, numberText(value));
        }
        // An object or array in a text field has no text form: the field keeps its value.
        return;
    case FieldKind::Number:
        if (isText(value))
            writeField(record, field, numberFromText(*static_cast<const QString*>(value.constData())));
        else
            writeField(record, field, value);
        return;
    case FieldKind::Flag:
        if (isText(value))
            writeField(record, field, textTruth(*static_cast<const QString*>(value.constData())));
        else if (isNumberVariant(value) || isBool(value))
            writeField(record, field, value.toDouble() != 0.0);
        return;
    case FieldKind::Float:
        if (const auto number = scalarNumber(value))
            writeField(record, field, static_cast<float>(*number));
        return;
    case FieldKind::Int64:
        if (const auto number = scalarInteger(value))
            writeField(record, field, *number);
        return;
    case FieldKind::Int32:
        if (const auto number = scalarInteger(value))
            writeField(record, field, static_cast<int>(*number));
        return;
    case FieldKind::Data:
        if (value.metaType().id() == QMetaType::QByteArray)
            writeField(record, field, *static_cast<const QByteArray*>(value.constData()));
        return;
    case FieldKind::Record:
    case FieldKind::List:
    case FieldKind::Other:
        return;
    }
}

// One field from its value in either source (QVariant or QJsonValue).
template <class Value>
void fillField(ZQRecord& record, const Field& field, const Value& value, const ZQElementTable& table)
{
    switch (field.kind) {
    case FieldKind::Record: {
        RecordPtr nested;
        withDictionary(value, [&](const auto& dictionary) {
            nested = makeRecord(field.factory, field.recordKind);
            if (nested)
                ZQRecordMapper::fill(*nested, dictionary);
        });
        writeField(record, field, nested);
        return;
    }
    case FieldKind::List: {
        ListPtr stored;
        // A value that holds no list counts as absent: the field keeps what
        // it holds (a record whose lists start empty never gets a null list
        // from a service's stray text, and its JSON copy reads back the same).
        if (!withArray(value, [&](const auto& list) {
                const auto entry = table.constFind(field.name);
                if (entry == table.constEnd() || entry->isEmpty())
                    stored = std::make_shared<QVariantList>(plainList(list));
                else
                    stored = recordsOf(ZQRecordRegistry::factory(*entry), list);
            }))
            return;
        writeField(record, field, stored);
        return;
    }
    case FieldKind::Other:
        return;
    case FieldKind::Text:
        // A JSON string goes to a text field without a QVariant in between.
        if constexpr (std::is_same_v<Value, QJsonValue>) {
            if (value.isString()) {
                const QString text = value.toString();
                writeField(record, field, text.isNull() ? QStringLiteral("") : text);
                return;
            }
        }
        fillScalarField(record, field, scalarOf(value));
        return;
    default:
        fillScalarField(record, field, scalarOf(value));
        return;
    }
}

// The keys of a kind's last JSON object and the field each one fills. The
// objects of one reply share their keys, so each object's keys are compared
// in place with the last ones and only a new set of keys is looked up:
// reading a key out of a QJsonObject builds a string for it, while the CBOR
// map sharing the object's storage compares its keys where they lie.
struct JsonLayout {
    std::vector<QCborValue> keys;
    std::vector<qsizetype> fieldOf;   // index in the kind's fields, or -1
};

const JsonLayout& layoutOf(const FieldTable& fields, const QJsonObject& object)
{
    // Per thread: records are mapped on the main thread and on the JSON cache's queue.
    thread_local std::unordered_map<const FieldTable*, JsonLayout> layouts;
    JsonLayout& layout = layouts[&fields];
    const QCborMap map = QCborMap::fromJsonObject(object);
    if (qsizetype(layout.keys.size()) == map.size()) {
        auto key = layout.keys.cbegin();
        auto it = map.constBegin();
        while (it != map.constEnd() && it.key() == *key) {
            ++it;
            ++key;
        }
        if (it == map.constEnd())
            return layout;
    }
    layout.keys.clear();
    layout.fieldOf.clear();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString key = it.key();
        layout.keys.emplace_back(key);
        layout.fieldOf.push_back(fields.positionOf.value(key, -1));
    }
    return layout;
}

// One field from a value of a parsed JSON object, read in place.
void fillJsonField(ZQRecord& record, const Field& field, const QJsonValueConstRef& value, const ZQElementTable& table)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return;
    case QJsonValue::String:
        // A JSON string goes to a text field without a QVariant in between.
        if (field.kind == FieldKind::Text) {
            const QString text = value.toString();
            writeField(record, field, text.isNull() ? QStringLiteral("") : text);
            return;
        }
        break;
    default:
        break;
    }
    fillField(record, field, QJsonValue(value), table);
}

void fillFromMap(ZQRecord& record, const FieldTable& fields, const QVariantMap& keyValues, const ZQElementTable& table);

// The filling walk over either dictionary (QVariantMap or QJsonObject).
template <class Dictionary>
void fillFrom(ZQRecord& record, const Dictionary& keyValues)
{
    const ZQElementTable& table = record.elementTable();
    const FieldTable& fields = tableOf(record.metaObject());
    if constexpr (std::is_same_v<Dictionary, QJsonObject>) {
        // The fields in declaration order, each from its key's entry.
        const JsonLayout& layout = layoutOf(fields, keyValues);
        QVarLengthArray<qsizetype, 64> entryOf(fields.fields.size(), -1);
        for (qsizetype entry = 0; entry < qsizetype(layout.fieldOf.size()); ++entry) {
            if (layout.fieldOf[entry] >= 0)
                entryOf[layout.fieldOf[entry]] = entry;
        }
        for (qsizetype i = 0; i < fields.fields.size(); ++i) {
            if (entryOf[i] >= 0)
                fillJsonField(record, fields.fields[i], *(keyValues.constBegin() + entryOf[i]), table);
        }
    } else {
        fillFromMap(record, fields, keyValues, table);
    }
}

// The filling walk over key/values.
void fillFromMap(ZQRecord& record, const FieldTable& fields, const QVariantMap& keyValues, const ZQElementTable& table)
{
    // The map's keys and the fields' names are in the same (UTF-16) order:
    // one walk along both finds every field's value, then the fields are
    // filled in declaration order.
    QVarLengthArray<const QVariant*, 64> valueOf(fields.fields.size(), nullptr);
    auto it = keyValues.constBegin();
    const auto end = keyValues.constEnd();
    for (const Field* field : fields.byKey) {
        int order = -1;
        while (it != end && (order = it.key().compare(field->name)) < 0)
            ++it;
        if (it == end)
            break;
        if (order == 0)
            valueOf[field - fields.fields.constData()] = &it.value();
    }
    for (qsizetype i = 0; i < fields.fields.size(); ++i) {
        if (valueOf[i] && !isAbsent(*valueOf[i]))
            fillField(record, fields.fields[i], *valueOf[i], table);
    }
}

// Records read straight from JSON text (the JSON cache's entries), without
// a parsed document in between: every string and number is made once, in
// place in its record. The reader takes the scanner's strict form of JSON,
// with no escapes in keys and no key twice for one field, and gives up on
// anything else; such text then takes the parsed-document way. Values that
// are not a text, a nested record or a record list go through the same
// per-field rules as parsed JSON, so both ways give the same record.
class JsonTextReader : private JsonTextScanner {
public:
    using JsonTextScanner::JsonTextScanner;

    // The record filled from the text's one object; false when the text
    // needs the parsed-document way.
    bool readRoot(ZQRecord& record)
    {
        skipSpace();
        if (!readObject(record))
            return false;
        skipSpace();
        return at_ == end_;
    }

private:
    // A field's value as read, kept until the object ends: fields are then
    // written in declaration order, as the other ways write them.
    struct Pending {
        qsizetype field = -1;
        std::variant<QString, QJsonValue, RecordPtr, ListPtr> value;
    };

    // Per thread and record kind, the keys of the last object in order and
    // the field each one named: objects of one kind repeat their keys.
    struct KeySlot {
        QByteArray key;
        qsizetype field = -1;
    };

    // A value the reader does not build itself, as the parser reads it.
    bool parsedValue(QJsonValue& out)
    {
        const char* const start = at_;
        if (!skipValue())
            return false;
        QJsonParseError error{};
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromRawData(start, at_ - start), &error);
        if (error.error != QJsonParseError::NoError)
            return false;
        out = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
        return true;
    }

    qsizetype fieldOf(const FieldTable& table, std::vector<KeySlot>& slots, qsizetype index, QByteArrayView key)
    {
        if (index < qsizetype(slots.size()) && slots[size_t(index)].key == key)
            return slots[size_t(index)].field;
        const auto found = std::lower_bound(
            table.byUtf8Name.begin(), table.byUtf8Name.end(), key,
            [](const std::pair<QByteArray, qsizetype>& entry, QByteArrayView name) { return entry.first < name; });
        KeySlot slot;
        if (found != table.byUtf8Name.end() && found->first == key)
            slot = {found->first, found->second};
        else
            slot = {key.toByteArray(), -1};
        if (index >= qsizetype(slots.size()))
            slots.resize(size_t(index) + 1);
        slots[size_t(index)] = slot;
        return slot.field;
    }

    // The elements of a record list: a record per object element, made by
    // `factory` (none when the kind is unknown), other elements passed over.
    bool readRecordList(ZQRecordRegistry::Factory factory, ListPtr& out)
    {
        out = std::make_shared<QVariantList>();
        return readSequence(']', [&](bool) {
            skipSpace();
            if (!factory || at_ == end_ || *at_ != '{')
                return skipValue();
            RecordPtr element = factory();
            if (!readObject(*element))
                return false;
            out->append(recordVariant(element));
            return true;
        });
    }

    // One field's value into `pending`; nothing for null (the field keeps its value).
    bool readFieldValue(const Field& field, const ZQElementTable& elements, QVarLengthArray<Pending, 32>& pending,
                        qsizetype position)
    {
        skipSpace();
        if (at_ == end_)
            return false;
        const char c = *at_;
        if (c == 'n')
            return literal("null", 4);
        if (c == '"') {
            ++at_;
            QString text;
            if (!readString(text))
                return false;
            if (field.kind == FieldKind::Text)
                pending.append({position, std::move(text)});
            else
                pending.append({position, QJsonValue(text)});
            return true;
        }
        if (c == '{' && field.kind == FieldKind::Record) {
            RecordPtr nested = makeRecord(field.factory, field.recordKind);
            if (nested ? !readObject(*nested) : !skipValue())
                return false;
            pending.append({position, std::move(nested)});
            return true;
        }
        if (c == '[' && field.kind == FieldKind::List) {
            const auto entry = elements.constFind(field.name);
            if (entry != elements.constEnd() && !entry->isEmpty()) {
                ListPtr records;
                if (!readRecordList(ZQRecordRegistry::factory(*entry), records))
                    return false;
                pending.append({position, std::move(records)});
                return true;
            }
        }
        QJsonValue value;
        if (c == '{' || c == '[') {
            if (!parsedValue(value))
                return false;
        } else if (c == 't' || c == 'f') {
            if (!literal(c == 't' ? "true" : "false", c == 't' ? 4 : 5))
                return false;
            value = QJsonValue(c == 't');
        } else {
            Number number;
            if (!readNumber(number))
                return false;
            value = number.whole ? QJsonValue(number.integer) : QJsonValue(number.real);
        }
        pending.append({position, std::move(value)});
        return true;
    }

    // An object at `at_` into `record`.
    bool readObject(ZQRecord& record)
    {
        if (at_ == end_ || *at_ != '{')
            return false;
        const FieldTable& table = tableOf(record.metaObject());
        const ZQElementTable& elements = record.elementTable();
        thread_local std::unordered_map<const FieldTable*, std::vector<KeySlot>> keyOrders;
        std::vector<KeySlot>& slots = keyOrders[&table];
        QVarLengthArray<Pending, 32> pending;
        QVarLengthArray<bool, 64> seen(table.fields.size(), false);
        qsizetype index = 0;
        const bool read = readSequence('}', [&](bool) {
            QByteArrayView key;
            QByteArray escaped;
            bool hasEscape = false;
            if (!take('"') || !readStringBytes(key, escaped, hasEscape) || hasEscape || !take(':'))
                return false;
            const qsizetype position = fieldOf(table, slots, index++, key);
            if (position < 0)
                return skipValue();
            if (seen[position])
                return false;
            seen[position] = true;
            return readFieldValue(table.fields[position], elements, pending, position);
        });
        if (!read)
            return false;
        // No field is read twice, so the fields' order is a strict one.
        QVarLengthArray<qsizetype, 32> order(pending.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
                  [&](qsizetype a, qsizetype b) { return pending[a].field < pending[b].field; });
        for (const qsizetype index : order) {
            const Pending& entry = pending[index];
            const Field& field = table.fields[entry.field];
            std::visit(
                [&](const auto& value) {
                    using T = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, QJsonValue>)
                        fillField(record, field, value, elements);
                    else
                        writeField(record, field, value);
                },
                entry.value);
        }
        return true;
    }
};

// The conversion walk: every field that holds a value, handed to
// `visit(field, value)` as read through its accessor (QString, QVariant,
// bool, float, qint64, int, QByteArray, RecordPtr or ListPtr).
template <class Visit>
void visitValue(const ZQRecord& record, const Field& field, Visit&& visit)
{
    {
        switch (field.kind) {
        case FieldKind::Text:
            if (const QString text = readField<QString>(record, field); !text.isNull())
                visit(field, text);
            break;
        case FieldKind::Number:
            if (const QVariant value = readField<QVariant>(record, field); !isNullValue(value))
                visit(field, value);
            break;
        case FieldKind::Flag:
            visit(field, readField<bool>(record, field));
            break;
        case FieldKind::Float:
            visit(field, readField<float>(record, field));
            break;
        case FieldKind::Int64:
            visit(field, readField<qint64>(record, field));
            break;
        case FieldKind::Int32:
            visit(field, readField<int>(record, field));
            break;
        case FieldKind::Data:
            if (const QByteArray data = readField<QByteArray>(record, field); !data.isNull())
                visit(field, data);
            break;
        case FieldKind::Record:
            if (const RecordPtr nested = readField<RecordPtr>(record, field))
                visit(field, nested);
            break;
        case FieldKind::List:
            if (const ListPtr list = readField<ListPtr>(record, field))
                visit(field, list);
            break;
        case FieldKind::Other:
            break;
        }
    }
}

template <class Visit>
void forEachValue(const ZQRecord& record, Visit&& visit)
{
    for (const Field& field : fieldsOf(record.metaObject()))
        visitValue(record, field, visit);
}

// The key/values of a record as a JSON object, field by field, without the
// dictionary in between: the same object as jsonValue(keyValues(record)).
QJsonObject jsonObjectOf(const ZQRecord& record)
{
    QJsonObject out;
    forEachValue(record, [&](const Field& field, const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, RecordPtr>) {
            out.insert(field.name, jsonObjectOf(*value));
        } else if constexpr (std::is_same_v<T, ListPtr>) {
            // Record elements become their key/values whether or not the list
            // has an element kind, as in keyValues() followed by jsonValue().
            QJsonArray array;
            for (const QVariant& element : std::as_const(*value))
                array.append(ZQRecordMapper::jsonValue(element));
            out.insert(field.name, array);
        } else if constexpr (std::is_same_v<T, QString>) {
            out.insert(field.name, value);
        } else {
            out.insert(field.name, ZQRecordMapper::jsonValue(QVariant::fromValue(value)));
        }
    });
    return out;
}

// Compact JSON text written straight from a record: byte for byte what
// QJsonDocument writes for jsonObjectOf(record) (keys in a JSON object's
// order), without building the object and its strings first (see JsonText).
using JsonText::appendInteger;
using JsonText::appendJsonArray;
using JsonText::appendJsonKey;
using JsonText::appendJsonString;
using JsonText::appendJsonValue;

// The quoted key and its colon, as a record's field names are written.
QByteArray jsonKeyOf(const QString& name)
{
    JsonText::Out key;
    appendJsonString(key, name);
    key.append(':');
    return key.take();
}

void appendJsonKey(JsonText::Out& out, bool& first, const Field& field)
{
    if (!first)
        out.append(',');
    first = false;
    out.append(field.jsonKey);
}

void appendRecordJson(JsonText::Out& out, const ZQRecord& record);

// What jsonValue(value) gives, written as text.
void appendVariantJson(JsonText::Out& out, const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<RecordPtr>()) {
        const RecordPtr& record = *static_cast<const RecordPtr*>(value.constData());
        if (record)
            appendRecordJson(out, *record);
        else
            out.append("null");
        return;
    }
    if (value.metaType() == QMetaType::fromType<ListPtr>() || value.metaType().id() == QMetaType::QVariantList) {
        QVariantList storage;
        const QVariantList* list = arrayView(value, storage);
        if (!list) {
            out.append("null");
            return;
        }
        appendJsonArray(out, *list, [&](const QVariant& element) { appendVariantJson(out, element); });
        return;
    }
    if (isText(value)) {
        appendJsonString(out, *static_cast<const QString*>(value.constData()));
        return;
    }
    appendJsonValue(out, ZQRecordMapper::jsonValue(value));
}

void appendRecordJson(JsonText::Out& out, const ZQRecord& record)
{
    out.append('{');
    bool first = true;
    for (const Field* field : tableOf(record.metaObject()).byKey) {
        visitValue(record, *field, [&](const Field&, const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, RecordPtr>) {
                appendJsonKey(out, first, *field);
                appendRecordJson(out, *value);
            } else if constexpr (std::is_same_v<T, ListPtr>) {
                appendJsonKey(out, first, *field);
                appendJsonArray(out, *value, [&](const QVariant& element) { appendVariantJson(out, element); });
            } else if constexpr (std::is_same_v<T, QString>) {
                appendJsonKey(out, first, *field);
                appendJsonString(out, value);
            } else if constexpr (std::is_same_v<T, bool>) {
                appendJsonKey(out, first, *field);
                out.append(value ? "true" : "false");
            } else if constexpr (std::is_same_v<T, qint64> || std::is_same_v<T, int>) {
                appendJsonKey(out, first, *field);
                appendInteger(out, value);
            } else {
                // A JSON object drops a key whose value is undefined.
                const QJsonValue json = ZQRecordMapper::jsonValue(QVariant::fromValue(value));
                if (json.isUndefined())
                    return;
                appendJsonKey(out, first, *field);
                appendJsonValue(out, json);
            }
        });
    }
    out.append('}');
}

} // namespace

bool ZQRecordMapper::dictionaryOf(const QVariant& value, QVariantMap& out)
{
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        out = value.toMap();
        return true;
    case QMetaType::QJsonObject:
        out = value.toJsonObject().toVariantMap();
        return true;
    case QMetaType::QJsonValue: {
        const QJsonValue json = value.toJsonValue();
        if (!json.isObject())
            return false;
        out = json.toObject().toVariantMap();
        return true;
    }
    default:
        return false;
    }
}

bool ZQRecordMapper::arrayOf(const QVariant& value, QVariantList& out)
{
    switch (value.metaType().id()) {
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        out = value.toList();
        return true;
    case QMetaType::QJsonArray:
        out = value.toJsonArray().toVariantList();
        return true;
    case QMetaType::QJsonValue: {
        const QJsonValue json = value.toJsonValue();
        if (!json.isArray())
            return false;
        out = json.toArray().toVariantList();
        return true;
    }
    default:
        if (value.metaType() == QMetaType::fromType<ListPtr>()) {
            const ListPtr list = value.value<ListPtr>();
            if (!list)
                return false;
            out = *list;
            return true;
        }
        return false;
    }
}

RecordPtr ZQRecordMapper::recordFromKeyValues(const QString& kind, const QVariant& keyValues)
{
    RecordPtr record;
    withDictionary(keyValues, [&](const auto& dictionary) {
        record = ZQRecordRegistry::create(kind);
        if (record)
            fill(*record, dictionary);
    });
    return record;
}

RecordPtr ZQRecordMapper::recordFromKeyValues(const QMetaObject& kind, const QVariant& keyValues)
{
    return recordFromKeyValues(QString::fromLatin1(kind.className()), keyValues);
}

RecordPtr ZQRecordMapper::recordFromJson(const QString& kind, const QJsonObject& object)
{
    RecordPtr record = ZQRecordRegistry::create(kind);
    if (record)
        fill(*record, object);
    return record;
}

ListPtr ZQRecordMapper::recordsFromList(const QString& kind, const QVariant& list)
{
    ListPtr records;
    withArray(list, [&](const auto& elements) { records = recordsOf(ZQRecordRegistry::factory(kind), elements); });
    return records;
}

ListPtr ZQRecordMapper::recordsFromJson(const QString& kind, const QJsonArray& array)
{
    return recordsOf(ZQRecordRegistry::factory(kind), array);
}

void ZQRecordMapper::fill(ZQRecord& record, const QVariantMap& keyValues)
{
    fillFrom(record, keyValues);
}

void ZQRecordMapper::fill(ZQRecord& record, const QJsonObject& object)
{
    fillFrom(record, object);
}

QVariantMap ZQRecordMapper::keyValues(const ZQRecord& record)
{
    const ZQElementTable& table = record.elementTable();
    QVariantMap out;
    forEachValue(record, [&](const Field& field, const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, RecordPtr>) {
            out.insert(field.name, keyValues(*value));
        } else if constexpr (std::is_same_v<T, ListPtr>) {
            const QString elementKind = table.value(field.name);
            out.insert(field.name, elementKind.isEmpty() ? *value : keyValuesOfList(elementKind, *value));
        } else {
            out.insert(field.name, QVariant::fromValue(value));
        }
    });
    return out;
}

QVariantMap ZQRecordMapper::keyValues(const RecordPtr& record)
{
    return record ? keyValues(*record) : QVariantMap();
}

QVariantList ZQRecordMapper::keyValuesOfList(const QString& kind, const QVariantList& list)
{
    if (list.isEmpty())
        return list;
    const QMetaObject* meta = ZQRecordRegistry::metaObject(kind);
    const RecordPtr last = variantRecord(list.last());
    if (!meta || !last || !last->metaObject()->inherits(meta))
        return list;
    QVariantList out;
    out.reserve(list.size());
    for (const QVariant& element : list) {
        const RecordPtr record = variantRecord(element);
        out.append(record ? QVariant(keyValues(*record)) : element);
    }
    return out;
}

const ZQElementTable& ZQRecordMapper::elementTable(const ZQRecord& record)
{
    return record.elementTable();
}

QJsonValue ZQRecordMapper::jsonValue(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<RecordPtr>()) {
        const RecordPtr& record = *static_cast<const RecordPtr*>(value.constData());
        return record ? QJsonValue(jsonObjectOf(*record)) : QJsonValue(QJsonValue::Null);
    }
    if (value.metaType() == QMetaType::fromType<ListPtr>() || value.metaType().id() == QMetaType::QVariantList) {
        QVariantList storage;
        const QVariantList* list = arrayView(value, storage);
        if (!list)
            return QJsonValue(QJsonValue::Null);
        QJsonArray array;
        for (const QVariant& element : *list)
            array.append(jsonValue(element));
        return array;
    }
    if (value.metaType().id() == QMetaType::QVariantMap) {
        const QVariantMap& map = *static_cast<const QVariantMap*>(value.constData());
        QJsonObject object;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            object.insert(it.key(), jsonValue(it.value()));
        return object;
    }
    if (isText(value))
        return QJsonValue(*static_cast<const QString*>(value.constData()));
    return QJsonValue::fromVariant(value);
}

QByteArray ZQRecordMapper::toJson(const ZQRecord& record, bool indented)
{
    if (indented)
        return QJsonDocument(jsonObjectOf(record)).toJson(QJsonDocument::Indented);
    JsonText::Out out;
    appendRecordJson(out, record);
    return out.take();
}

RecordPtr ZQRecordMapper::recordFromJson(const QString& kind, const QByteArray& json)
{
    if (const RecordPtr record = ZQRecordRegistry::create(kind)) {
        if (JsonTextReader(json.constBegin(), json.constEnd()).readRoot(*record))
            return record;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    return recordFromJson(kind, document.object());
}

bool ZQRecordMapper::sameKeyValues(const RecordPtr& a, const RecordPtr& b)
{
    if (!a || !b)
        return !a && !b;
    return a->kind() == b->kind() && jsonObjectOf(*a) == jsonObjectOf(*b);
}
