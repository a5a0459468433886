/*
 * Moves data between service dictionaries and record objects through Qt's meta-object system. A
 * record's mapAttributes table pairs properties with server keys; setModelData turns it into a
 * cached plan of setter indexes and split keys and calls the setters in table order. toJsonObject
 * and contentForArchive go the other way, the first through getX methods, the second through the
 * Qt properties. The caches are kept per thread, so filling needs no lock. The static helpers
 * convert loosely typed values for the records' own setters.
 */
#include "im/store/BaseModel.h"

#include "foundation/DebugLog.h"
#include "foundation/VariantKinds.h"
#include "im/store/DissModel.h"
#include "im/store/ErrorModel.h"
#include "im/store/FeedModel.h"
#include "im/store/FeedParts.h"
#include "im/store/FileModel.h"
#include "im/store/IMMessageModel.h"
#include "im/store/IMMessageRecords.h"
#include "im/store/IMUnreadMessage.h"
#include "im/store/MinorIMRecords.h"
#include "im/store/MyCirclesModel.h"
#include "im/store/ProfileModel.h"
#include "im/store/ReplyModel.h"
#include "im/store/TalkModel.h"
#include "im/store/TeamModel.h"
#include "im/store/UserModel.h"
#include "records/ZQRecordKinds.h"
#include "records/ZQRecordMapper.h"
#include "records/ZQRecordRegistry.h"

#include <QMetaMethod>

namespace {

// A null member of a dictionary is a valid QVariant holding nullptr, unlike an absent one, which
// is invalid. The filling code depends on this difference.
bool isNull(const QVariant& value)
{
    return value.metaType().id() == QMetaType::Nullptr;
}

int methodIndex(const QObject& object, const QString& signature)
{
    // Normalizing drops the const reference, so "setMid(QVariant)" also finds a setter declared
    // with const QVariant&. The result is -1 when there is no such method.
    return object.metaObject()->indexOfMethod(
        QMetaObject::normalizedSignature(signature.toLatin1().constData()).constData());
}

// The setter of a property takes one QVariant. Every record of a class has
// the same methods, so the index is looked up once per class and property
// (per thread, as records are filled on any thread).
int setterIndex(const QObject& object, const QString& property)
{
    // A missing setter is remembered as -1 like any other result, so it is not searched for again
    // either.
    thread_local QHash<std::pair<const QMetaObject*, QString>, int> known;
    const auto key = std::make_pair(object.metaObject(), property);
    const auto it = known.constFind(key);
    if (it != known.constEnd())
        return *it;
    const int index = methodIndex(object, BaseModel::setterMethod(property) + QStringLiteral("(QVariant)"));
    known.insert(key, index);
    return index;
}

// How a class fills its records: each listed property's setter and the
// server keys that feed it. Made once per class and key table (per thread),
// so filling a record splits no key text and looks up no setter by name.
struct FillStep {
    int setter = -1;
    QStringList keys;
};

const QList<FillStep>& fillPlan(const QObject& object, const ZQAttributeMap& table)
{
    struct Plan {
        ZQAttributeMap table; // kept, so a table made anew is never mistaken for it
        QList<FillStep> steps;
    };
    thread_local QHash<const QMetaObject*, Plan> plans;
    Plan& plan = plans[object.metaObject()];
    // Tables are compared by the address of their shared data, not by content. Copies of one QList
    // share it, so a record that returns a stored table reuses its plan; one that builds a new
    // table on each call has the plan rebuilt each time.
    if (plan.table.isEmpty() || plan.table.constData() != table.constData()) {
        plan.table = table;
        plan.steps.clear();
        for (const auto& [property, keys] : table)
            plan.steps.append({setterIndex(object, property), keys.split(u'|')});
    }
    return plan.steps;
}

} // namespace

BaseModel::BaseModel() = default;

BaseModel::~BaseModel() = default;

bool BaseModel::asContent(const QVariant& content, QVariantMap& out)
{
    return ZQRecordMapper::dictionaryOf(content, out);
}

bool BaseModel::isSuccessed() const
{
    return true;
}

void BaseModel::initWithContent(const QVariant& content)
{
    setModelData(content);
}

ZQAttributeMap BaseModel::mapAttributes() const
{
    return {};
}

ZQAttributeMap BaseModel::keyTable(std::initializer_list<const char*> entries)
{
    ZQAttributeMap table;
    for (const char* entry : entries) {
        const QString text = QString::fromLatin1(entry);
        // Only the first "=" splits: "mid=member_id|id" gives the property "mid" with the keys
        // "member_id|id", while a plain "mid" serves as both property and key.
        const qsizetype equals = text.indexOf(u'=');
        if (equals < 0)
            table.append({text, text});
        else
            table.append({text.left(equals), text.mid(equals + 1)});
    }
    return table;
}

QString BaseModel::getterMethod(const QString& property)
{
    return QStringLiteral("get") + property.left(1).toUpper() + property.mid(1);
}

QString BaseModel::setterMethod(const QString& property)
{
    // Only the first letter is raised, so "groupName" gives "setGroupName". A setter has to be
    // spelled this way and be invokable, or the lookup misses it.
    return QStringLiteral("set") + property.left(1).toUpper() + property.mid(1);
}

bool BaseModel::callSetter(const QString& property, const QVariant& value)
{
    const int index = setterIndex(*this, property);
    if (index < 0)
        return false;
    callSetterAt(index, value);
    return true;
}

void BaseModel::callSetterAt(int index, const QVariant& value)
{
    // Called directly: the index was found by this very signature, so the
    // argument needs no checking by name as invoke() would do. The setter
    // takes its QVariant by value or const reference (the signature says so),
    // so the value is only read.
    void* arguments[] = {nullptr, const_cast<QVariant*>(&value)};
    // Slot 0 of the array is for a return value, left null as the setter's result is not wanted;
    // the arguments start at slot 1. The index must come from this object's own class.
    QMetaObject::metacall(this, QMetaObject::InvokeMetaMethod, index, arguments);
}

void BaseModel::setModelData(const QVariant& content)
{
    const ZQAttributeMap table = mapAttributes();
    // Without a table there is nothing to fill, and the content is not even looked at.
    if (table.isEmpty())
        return;
    QVariantMap members;
    // Nothing and null pass this test with `members` left empty, so the loop below hands an
    // invalid value to the setters. Content of a wrong kind instead leaves the fields untouched.
    if (content.isValid() && !isNull(content) && !asContent(content, members)) {
        // Filling stops here; the record stays as it is.
        ZQObjectLog(this, QStringLiteral("%1\n%2").arg(QStringLiteral("setModelData"),
                                                       QStringLiteral("content is not a dictionary")));
        return;
    }
    for (const FillStep& step : fillPlan(*this, table)) {
        // A listed property without a setter is skipped; the others are still filled.
        if (step.setter < 0)
            continue;
        QVariant value;
        // The first key present wins, even if its value is null: with "member_id|id" and
        // {member_id: null, id: 5} the setter gets "", not 5.
        for (const QString& key : step.keys) {
            const auto it = members.constFind(key);
            if (it == members.constEnd())
                continue;
            value = isNull(*it) ? QVariant(QStringLiteral("")) : *it;
            break;
        }
        // Also reached when no key was found; the invalid value then overwrites what the field
        // held before.
        callSetterAt(step.setter, value);
    }
}

QVariantMap BaseModel::toJsonObject()
{
    QVariantMap result;
    for (const auto& [property, keys] : mapAttributes()) {
        // This looks for getX, not the property's READ method. ZQ_IM_FIELD declares only the
        // latter, so a field appears here only if its record adds an invokable getX.
        const int index = methodIndex(*this, getterMethod(property) + QStringLiteral("()"));
        if (index < 0)
            continue;
        const QMetaMethod reader = metaObject()->method(index);
        // The value is written under every alternative: "member_id|id" yields two members with the
        // same value.
        for (const QString& key : keys.split(u'|')) {
            QVariant value;
            reader.invoke(this, Qt::DirectConnection, Q_RETURN_ARG(QVariant, value));
            if (value.isValid())
                result.insert(key, value);
        }
    }
    return result;
}

qint64 BaseModel::integerValue(const QVariant& value)
{
    switch (value.metaType().id()) {
    // "  -12ab" is cut to "-12" and gives -12. "abc" leaves an empty text and a number too long
    // for 64 bits fails to parse; both give 0.
    case QMetaType::QString: {
        const QString text = value.toString();
        int i = 0;
        while (i < text.size() && text.at(i).isSpace())
            ++i;
        const int start = i;
        if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
            ++i;
        // isDigit() also accepts digits of other scripts, so the limit of 128 ends the number at
        // the first one that is not ASCII.
        while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128)
            ++i;
        bool ok = false;
        const qint64 number = text.mid(start, i - start).toLongLong(&ok);
        return ok ? number : 0;
    }
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Double:
    case QMetaType::Float:
        return wholeNumberOf(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return value.toLongLong();
    default:
        return 0;
    }
}

QString BaseModel::textValue(const QVariant& value)
{
    if (!value.isValid() || isNull(value))
        return {};
    // Handled before the general conversion, which would turn a bool into "true" or "false".
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.metaType().id() == QMetaType::QString) {
        // A text that is present but null becomes "", so a null result is kept for a missing or
        // null value and callers can tell the two apart.
        const QString text = value.toString();
        return text.isNull() ? QStringLiteral("") : text;
    }
    if (value.canConvert<QString>())
        return value.toString();
    return QStringLiteral("");
}

QString BaseModel::plainText(const QVariant& value)
{
    const QString text = textValue(value);
    return text.isNull() ? QStringLiteral("") : text;
}

QVariant BaseModel::valueOrEmpty(const QVariant& value)
{
    // Only an invalid value is replaced. A null member is valid and comes back unchanged.
    return value.isValid() ? value : QVariant(QStringLiteral(""));
}

QStringList BaseModel::addressList(const QVariant& value)
{
    if (!value.isValid())
        return {};
    if (value.metaType().id() == QMetaType::QVariantList || value.metaType().id() == QMetaType::QStringList)
        return value.toStringList();
    // Any other delivered value counts as a single address, so the number 10001 gives the list
    // {"10001"}.
    return {textValue(value)};
}

QVariantMap BaseModel::contentForArchive() const
{
    QVariantMap content;
    for (const auto& [property, keys] : mapAttributes()) {
        // Read through the Qt property, so fields made by ZQ_IM_FIELD are included without a getX
        // method.
        const QVariant value = this->property(property.toLatin1().constData());
        // Fields holding nothing are left out. The first key is enough for reading back, as
        // setModelData tries it first: "member_id|id" is stored under "member_id".
        if (value.isValid())
            content.insert(keys.section(u'|', 0, 0), archivedValue(value));
    }
    return content;
}

QVariant BaseModel::archivedValue(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<ListPtr>())
        return value;
    QVariantList elements;
    // The list pointer must not be null. The reader made by ZQ_IM_LIST returns an invalid value
    // for a null list, and contentForArchive filters that out beforehand. Records inside archive
    // their own lists in the same way, to any depth.
    for (const QVariant& element : *value.value<ListPtr>()) {
        const auto record = recordCast<BaseModel>(element);
        elements.append(record ? QVariant(record->contentForArchive()) : element);
    }
    return elements;
}

ListPtr BaseModel::recordsFromContents(const QVariant& value, const QMetaObject& kind,
                                       RecordPtr (*make)(const QVariant&))
{
    QVariantList elements;
    // A value that is no list gives a null pointer, an empty list gives a list without elements;
    // ZQ_IM_LIST then reports the first as nothing and the second as a list.
    if (!ZQRecordMapper::arrayOf(value, elements))
        return {};
    auto records = std::make_shared<QVariantList>();
    records->reserve(elements.size());
    for (const QVariant& element : std::as_const(elements)) {
        // An element that already is a record of `kind`, or of a class derived from it, is kept as
        // the same shared object. Anything else, a record of another kind included, goes through
        // `make`.
        const RecordPtr existing = variantRecord(element);
        records->append(recordVariant(existing && existing->metaObject()->inherits(&kind) ? existing
                                                                                         : make(element)));
    }
    return records;
}

// The list is kept by hand: a record class added to the store needs its own line here before the
// registry knows it.
void registerImStoreRecords()
{
    ZQRecordRegistry::registerKind<ErrorModel>();
    ZQRecordRegistry::registerKind<ModuleModel>();
    ZQRecordRegistry::registerKind<GroupModel>();
    ZQRecordRegistry::registerKind<CircleModel>();
    ZQRecordRegistry::registerKind<MyCirclesModel>();
    ZQRecordRegistry::registerKind<UserModel>();
    ZQRecordRegistry::registerKind<ProfileModel>();
    ZQRecordRegistry::registerKind<TeamModel>();
    ZQRecordRegistry::registerKind<IMMessageModel>();
    ZQRecordRegistry::registerKind<IMUnreadMessage>();
    ZQRecordRegistry::registerKind<IMDIscussionModel>();
    ZQRecordRegistry::registerKind<IMUserModel>();
    ZQRecordRegistry::registerKind<IMMessageSdModel>();
    ZQRecordRegistry::registerKind<IMMessageReModel>();
    ZQRecordRegistry::registerKind<TalkModel>();
    ZQRecordRegistry::registerKind<DissModel>();
    ZQRecordRegistry::registerKind<ReplyModel>();
    ZQRecordRegistry::registerKind<FeedModel>();
    ZQRecordRegistry::registerKind<SignModel>();
    ZQRecordRegistry::registerKind<TopicModel>();
    ZQRecordRegistry::registerKind<RelativeUserModel>();
    ZQRecordRegistry::registerKind<FileModel>();
    ZQRecordRegistry::registerKind<FileExtendModel>();
    ZQRecordRegistry::registerKind<IMUser>();
    ZQRecordRegistry::registerKind<MessageModel>();
    ZQRecordRegistry::registerKind<IMGroupModel>();
    ZQRecordRegistry::registerKind<IMRecentlyList>();
    ZQRecordRegistry::registerKind<PositionModel>();
    ZQRecordRegistry::registerKind<MessageDetailModel>();
}
