#include "records/ZQRecordMapper.h"

#include "records/ZQRecordRegistry.h"
#include "foundation/VariantKinds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QMutex>
#include <cmath>
#include <unordered_map>

namespace {

enum class FieldKind { Text, Number, Flag, Float, Int64, Int32, Data, Record, List, Other };

struct Field {
    QMetaProperty property;
    QString name;
    FieldKind kind = FieldKind::Other;
    QString recordKind;   // declared kind of a nested record
};
using FieldList = QList<Field>;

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

FieldList buildFields(const QMetaObject* meta)
{
    FieldList fields;
    for (int i = ZQRecord::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        Field field{property, QString::fromLatin1(property.name()), kindOf(property.metaType()), {}};
        if (field.kind == FieldKind::Other)
            continue;
        if (field.kind == FieldKind::Record) {
            const QMetaObject* owner = property.enclosingMetaObject();
            const int info = owner->indexOfClassInfo(property.name());
            if (info >= 0)
                field.recordKind = QString::fromLatin1(owner->classInfo(info).value());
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

// Field tables per kind, built once and kept for the process (records are
// mapped on the main thread and on the JSON cache's queue).
const FieldList& fieldsOf(const QMetaObject* meta)
{
    static QMutex mutex;
    static std::unordered_map<const QMetaObject*, std::unique_ptr<const FieldList>> cache;
    QMutexLocker locker(&mutex);
    auto it = cache.find(meta);
    if (it == cache.end())
        it = cache.emplace(meta, std::make_unique<const FieldList>(buildFields(meta))).first;
    return *it->second;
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
            return static_cast<qint64>(value.toDouble());
        return value.toLongLong();
    }
    if (isText(value)) {
        const QVariant number = numberFromText(value.toString());
        if (number.metaType().id() == QMetaType::LongLong)
            return number.toLongLong();
        if (number.isValid())
            return static_cast<qint64>(number.toDouble());
    }
    return std::nullopt;
}

void writeField(ZQRecord& record, const Field& field, const QVariant& value)
{
    field.property.write(&record, value);
}

void fillField(ZQRecord& record, const Field& field, const QVariant& value,
               const ZQElementTable& table)
{
    switch (field.kind) {
    case FieldKind::Text:
        if (isText(value)) {
            QString text = value.toString();
            if (text.isNull())
                text = QStringLiteral("");
            writeField(record, field, text);
        } else if (isNumberVariant(value) || isBool(value)) {
            writeField(record, field, numberText(value));
        }
        // An object or array in a text field has no text form: the field keeps its value.
        return;
    case FieldKind::Number:
        if (isText(value))
            writeField(record, field, QVariant::fromValue(numberFromText(value.toString())));
        else
            writeField(record, field, QVariant::fromValue(value));
        return;
    case FieldKind::Flag:
        if (isText(value))
            writeField(record, field, textTruth(value.toString()));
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
            writeField(record, field, value);
        return;
    case FieldKind::Record: {
        QVariantMap map;
        RecordPtr nested;
        if (ZQRecordMapper::dictionaryOf(value, map)) {
            nested = ZQRecordRegistry::create(field.recordKind);
            if (nested)
                ZQRecordMapper::fill(*nested, map);
        }
        writeField(record, field, QVariant::fromValue(nested));
        return;
    }
    case FieldKind::List: {
        QVariantList list;
        ListPtr stored;
        if (ZQRecordMapper::arrayOf(value, list)) {
            const QString elementKind = table.value(field.name);
            stored = elementKind.isEmpty() ? std::make_shared<QVariantList>(std::move(list))
                                           : ZQRecordMapper::recordsFromList(elementKind, list);
        }
        writeField(record, field, QVariant::fromValue(stored));
        return;
    }
    case FieldKind::Other:
        return;
    }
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
    QVariantMap map;
    if (!ZQRecordMapper::dictionaryOf(keyValues, map))
        return {};
    RecordPtr record = ZQRecordRegistry::create(kind);
    if (record)
        fill(*record, map);
    return record;
}

RecordPtr ZQRecordMapper::recordFromKeyValues(const QMetaObject& kind, const QVariant& keyValues)
{
    return recordFromKeyValues(QString::fromLatin1(kind.className()), keyValues);
}

ListPtr ZQRecordMapper::recordsFromList(const QString& kind, const QVariant& list)
{
    QVariantList elements;
    if (!ZQRecordMapper::arrayOf(list, elements))
        return {};
    auto records = std::make_shared<QVariantList>();
    records->reserve(elements.size());
    for (const QVariant& element : std::as_const(elements)) {
        QVariantMap map;
        if (!ZQRecordMapper::dictionaryOf(element, map))
            continue;
        if (RecordPtr record = ZQRecordRegistry::create(kind)) {
            fill(*record, map);
            records->append(recordVariant(record));
        }
    }
    return records;
}

void ZQRecordMapper::fill(ZQRecord& record, const QVariantMap& keyValues)
{
    const ZQElementTable& table = record.elementTable();
    for (const Field& field : fieldsOf(record.metaObject())) {
        const auto it = keyValues.constFind(field.name);
        if (it == keyValues.constEnd() || isNullValue(*it))
            continue;
        fillField(record, field, *it, table);
    }
}

QVariantMap ZQRecordMapper::keyValues(const ZQRecord& record)
{
    const ZQElementTable& table = record.elementTable();
    QVariantMap out;
    for (const Field& field : fieldsOf(record.metaObject())) {
        const QVariant value = field.property.read(&record);
        switch (field.kind) {
        case FieldKind::Text: {
            const QString text = value.toString();
            if (!text.isNull())
                out.insert(field.name, text);
            break;
        }
        case FieldKind::Number:
            if (!isNullValue(value))
                out.insert(field.name, value);
            break;
        case FieldKind::Flag:
        case FieldKind::Float:
        case FieldKind::Int64:
        case FieldKind::Int32:
            out.insert(field.name, value);
            break;
        case FieldKind::Data:
            if (!value.toByteArray().isNull())
                out.insert(field.name, value);
            break;
        case FieldKind::Record:
            if (const RecordPtr nested = value.value<RecordPtr>())
                out.insert(field.name, keyValues(*nested));
            break;
        case FieldKind::List:
            if (const ListPtr list = value.value<ListPtr>()) {
                const QString elementKind = table.value(field.name);
                out.insert(field.name, elementKind.isEmpty() ? *list
                                                             : keyValuesOfList(elementKind, *list));
            }
            break;
        case FieldKind::Other:
            break;
        }
    }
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
        const RecordPtr record = value.value<RecordPtr>();
        return record ? jsonValue(keyValues(*record)) : QJsonValue(QJsonValue::Null);
    }
    QVariantList list;
    if (value.metaType() == QMetaType::fromType<ListPtr>() || value.metaType().id() == QMetaType::QVariantList) {
        if (!ZQRecordMapper::arrayOf(value, list))
            return QJsonValue(QJsonValue::Null);
        QJsonArray array;
        for (const QVariant& element : std::as_const(list))
            array.append(jsonValue(element));
        return array;
    }
    if (value.metaType().id() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        QJsonObject object;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            object.insert(it.key(), jsonValue(it.value()));
        return object;
    }
    if (isText(value))
        return QJsonValue(value.toString());
    return QJsonValue::fromVariant(value);
}

QByteArray ZQRecordMapper::toJson(const ZQRecord& record, bool indented)
{
    return QJsonDocument(jsonValue(keyValues(record)).toObject())
        .toJson(indented ? QJsonDocument::Indented : QJsonDocument::Compact);
}

RecordPtr ZQRecordMapper::recordFromJson(const QString& kind, const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    return recordFromKeyValues(kind, document.object().toVariantMap());
}

bool ZQRecordMapper::sameKeyValues(const RecordPtr& a, const RecordPtr& b)
{
    if (!a || !b)
        return !a && !b;
    return a->kind() == b->kind() && jsonValue(keyValues(*a)) == jsonValue(keyValues(*b));
}
