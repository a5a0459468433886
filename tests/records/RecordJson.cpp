/*
 * Turns records into JSON and back through Qt's property system, so a record class needs no code
 * of its own for it. describe() and describeValue() call each other to walk nested records, lists
 * and maps. fill() goes the other way: it creates nested records through the registry and hands
 * list elements to elementFromJson(), which may call fill() again. The keys "$kind" and "$bytes"
 * carry the type information that plain JSON lacks. subsetMismatch() compares an expected tree
 * with an actual one up to the first difference, and loadCases() and caseName() supply the fixture
 * cases.
 */
#include "RecordJson.h"

#include "records/ZQRecordRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMetaProperty>

namespace RecordJson {

namespace {

// Finds the kind of a nested record in the class info that bears the property's own name, or gives
// an empty text if there is none. It asks the class that declares the property, so an entry of the
// same name in a subclass plays no part.
QString declaredKind(const QMetaProperty& property)
{
    const QMetaObject* owner = property.enclosingMetaObject();
    const int info = owner->indexOfClassInfo(property.name());
    return info >= 0 ? QString::fromLatin1(owner->classInfo(info).value()) : QString();
}

// Decides which fields describe() leaves out. Null and empty differ: a null text is no value,
// while "" and an empty list are values. Numbers and flags count even when they are 0 or false.
bool holdsValue(const QVariant& value)
{
    // Reading a QVariant property gives its content, so an unset one arrives here as an invalid
    // variant.
    if (!value.isValid())
        return false;
    if (value.metaType() == QMetaType::fromType<RecordPtr>())
        return value.value<RecordPtr>() != nullptr;
    if (value.metaType() == QMetaType::fromType<ListPtr>())
        return value.value<ListPtr>() != nullptr;
    if (value.metaType().id() == QMetaType::QString)
        return !value.toString().isNull();
    if (value.metaType().id() == QMetaType::QByteArray)
        return !value.toByteArray().isNull();
    return true;
}

QVariant elementFromJson(const QJsonValue& value)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        if (object.contains(QStringLiteral("$bytes")))
            return object.value(QStringLiteral("$bytes")).toString().toUtf8();
        if (object.contains(QStringLiteral("$kind"))) {
            RecordPtr record = ZQRecordRegistry::create(object.value(QStringLiteral("$kind")).toString());
            if (record)
                fill(*record, object);
            return recordVariant(record);
        }
    }
    // An object without either marker becomes a plain map and an array a plain list; a "$kind"
    // nested deeper inside them is not turned into a record.
    return value.toVariant();
}

} // namespace

QJsonObject describe(const ZQRecord& record)
{
    QJsonObject object{{QStringLiteral("$kind"), record.kind()}};
    const QMetaObject* meta = record.metaObject();
    // Property indexes count from the base class up, so starting at ZQRecord's own count skips the
    // properties common to all records.
    for (int i = ZQRecord::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant value = property.read(&record);
        if (holdsValue(value))
            object.insert(QString::fromLatin1(property.name()), describeValue(value));
    }
    return object;
}

QJsonValue describeValue(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<RecordPtr>()) {
        const RecordPtr record = value.value<RecordPtr>();
        // A null field is already dropped by describe(), but a null list element must become a
        // JSON null so that the elements after it keep their positions.
        return record ? QJsonValue(describe(*record)) : QJsonValue(QJsonValue::Null);
    }
    if (value.metaType() == QMetaType::fromType<ListPtr>() || value.metaType().id() == QMetaType::QVariantList) {
        const QVariantList list = value.metaType() == QMetaType::fromType<ListPtr>()
                                      ? *value.value<ListPtr>()
                                      : value.toList();
        QJsonArray array;
        for (const QVariant& element : list)
            array.append(describeValue(element));
        return array;
    }
    if (value.metaType().id() == QMetaType::QVariantMap) {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            object.insert(it.key(), describeValue(it.value()));
        return object;
    }
    // Wrapped so that binary data is not mistaken for text. The bytes are read as UTF-8, so this
    // form suits textual content; invalid sequences would turn into replacement characters.
    if (value.metaType().id() == QMetaType::QByteArray)
        return QJsonObject{{QStringLiteral("$bytes"), QString::fromUtf8(value.toByteArray())}};
    if (value.metaType().id() == QMetaType::QString)
        return value.toString();
    return QJsonValue::fromVariant(value);
}

QStringList fill(ZQRecord& record, const QJsonObject& fields)
{
    QStringList unknown;
    const QMetaObject* meta = record.metaObject();
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        // Marker keys such as "$kind" describe the record and are not fields, so they are not
        // reported as unknown.
        if (it.key().startsWith(u'$'))
            continue;
        const int index = meta->indexOfProperty(it.key().toLatin1().constData());
        if (index < 0) {
            unknown.append(it.key());
            continue;
        }
        const QMetaProperty property = meta->property(index);
        const QJsonValue value = it.value();
        QVariant converted;
        const QMetaType type = property.metaType();
        if (type.id() == QMetaType::QString) {
            // toString() does not convert other JSON types: the number 5 given for a text property
            // also ends up as a null text.
            converted = value.isNull() ? QString() : value.toString();
        } else if (type == QMetaType::fromType<QVariant>()) {
            converted = value.toVariant();
        } else if (type.id() == QMetaType::Bool) {
            converted = value.toBool();
        } else if (type.id() == QMetaType::Float) {
            converted = static_cast<float>(value.toDouble());
        } else if (type.id() == QMetaType::LongLong) {
            // Read as an integer and not through a double, which could not hold every whole number
            // above 2^53 exactly.
            converted = static_cast<qint64>(value.toInteger());
        } else if (type.id() == QMetaType::Int) {
            converted = value.toInt();
        } else if (type.id() == QMetaType::QByteArray) {
            converted = value.toString().toUtf8();
        } else if (type == QMetaType::fromType<RecordPtr>()) {
            RecordPtr nested;
            if (value.isObject()) {
                const QJsonObject object = value.toObject();
                // The object's own "$kind" wins; the declared kind is used only if that key is
                // missing or is no text.
                const QString kind = object.value(QStringLiteral("$kind")).toString(declaredKind(property));
                nested = ZQRecordRegistry::create(kind);
                if (nested)
                    unknown += fill(*nested, object);
            }
            converted = QVariant::fromValue(nested);
        } else if (type == QMetaType::fromType<ListPtr>()) {
            // Stays null unless the JSON value is an array, so null means no list while [] sets an
            // empty one.
            ListPtr list;
            if (value.isArray()) {
                list = ZQRecord::newList();
                for (const QJsonValue element : value.toArray())
                    list->append(elementFromJson(element));
            }
            converted = QVariant::fromValue(list);
        }
        // A property without a setter refuses the write and is reported in the same way as an
        // unknown name.
        if (!property.write(&record, converted))
            unknown.append(it.key());
    }
    return unknown;
}

// Follows the members of the expected side only, so extra members of an actual object are ignored
// at each level. The path grows on the way down, for example "$.list[0].name", and tells where the
// first difference lies.
QString subsetMismatch(const QJsonValue& expected, const QJsonValue& actual, const QString& path)
{
    if (expected.isObject()) {
        if (!actual.isObject())
            return path + QStringLiteral(": expected an object, got ") +
                   QString::fromUtf8(QJsonDocument(QJsonArray{actual}).toJson(QJsonDocument::Compact));
        const QJsonObject want = expected.toObject();
        const QJsonObject have = actual.toObject();
        for (auto it = want.constBegin(); it != want.constEnd(); ++it) {
            // For example {"$absent": ["error"]} fails as soon as the actual object has an "error"
            // member. This fits describe(), which omits fields without a value.
            if (it.key() == QLatin1String("$absent")) {
                for (const QJsonValue name : it.value().toArray()) {
                    if (have.contains(name.toString()))
                        return path + u'.' + name.toString() + QStringLiteral(": expected no value");
                }
                continue;
            }
            if (!have.contains(it.key()))
                return path + u'.' + it.key() + QStringLiteral(": missing");
            const QString mismatch = subsetMismatch(it.value(), have.value(it.key()), path + u'.' + it.key());
            if (!mismatch.isEmpty())
                return mismatch;
        }
        return {};
    }
    if (expected.isArray()) {
        if (!actual.isArray())
            return path + QStringLiteral(": expected an array");
        const QJsonArray want = expected.toArray();
        const QJsonArray have = actual.toArray();
        // Compared before the elements, so that have.at(i) stays in range. Unlike extra object
        // members, extra elements are a mismatch.
        if (want.size() != have.size())
            return path + QStringLiteral(": expected %1 elements, got %2").arg(want.size()).arg(have.size());
        for (int i = 0; i < want.size(); ++i) {
            const QString mismatch = subsetMismatch(want.at(i), have.at(i), path + QStringLiteral("[%1]").arg(i));
            if (!mismatch.isEmpty())
                return mismatch;
        }
        return {};
    }
    // The type counts, so the text "1" does not match the number 1.
    if (expected.type() != actual.type() || expected != actual) {
        const auto text = [](const QJsonValue& v) {
            // A QJsonDocument holds only an array or an object, so the value is wrapped; messages
            // read like: expected [1], got ["1"].
            return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
        };
        return path + QStringLiteral(": expected ") + text(expected) + QStringLiteral(", got ") + text(actual);
    }
    return {};
}

QJsonArray loadCases(const QString& fileName)
{
    // The environment variable replaces the folder; without it the data folder beside this source
    // file is used, as given by __FILE__.
    QString folder = qEnvironmentVariable("CRM_TEST_DATA");
    if (folder.isEmpty())
        folder = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("data"));
    QFile file(QDir(folder).filePath(fileName));
    // A file that cannot be opened gives no cases, just like content that is not a JSON array.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array();
}

// Characters other than ASCII letters and digits become underscores, and the index is padded to
// three digits: "qq is null" at 7 gives "007_qq_is_null". The index keeps cases apart whose names
// become equal.
std::string caseName(const QJsonObject& testCase, int index)
{
    QString name = testCase.value(QStringLiteral("name")).toString();
    for (QChar& c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            c = u'_';
    }
    return QStringLiteral("%1_%2").arg(index, 3, 10, QChar(u'0')).arg(name).toStdString();
}

} // namespace RecordJson
