// The mapping engine: kinds by name, the list operations, read accessors and
// what key/values carry, shared records and lists, threads.
#include "CrmTest.h"
#include "RecordJson.h"

#include "records/AccountInfoModel.h"
#include "records/CRMUser.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQFrontPageParamModel.h"
#include "records/ZQRecordMapper.h"
#include "records/ZQRecordRegistry.h"
#include "records/ZQSaleAnalysisParamer.h"

#include "MappedOnThreads.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaProperty>
#include <cmath>
#include <limits>

namespace {

using Mapper = ZQRecordMapper;

// Builds a list of plain id texts, the shape that people fields have when they are posted, as
// opposed to a list of records.
QVariantList idTexts(std::initializer_list<const char*> ids)
{
    QVariantList list;
    for (const char* id : ids)
        list.append(QString::fromLatin1(id));
    return list;
}

// Makes a record of the chosen kind with nothing but its ID set, so the other fields keep their
// starting values.
template <class T>
std::shared_ptr<T> person(const QString& id)
{
    auto record = std::make_shared<T>();
    record->setID(id);
    return record;
}

class RecordMapper : public CrmTest {};

TEST_F(RecordMapper, EveryRegisteredKindIsMadeByNameAndSurvivesAnEmptyRoundTrip)
{
    const QStringList kinds = ZQRecordRegistry::kinds();
    // Checking some known kinds first keeps the test meaningful: with an empty registry the loop
    // below would run zero times and pass.
    for (const char* kind : {"ZQBaseResult", "ZQCustomerResult", "ZQBriefingListResultModel", "ProvinceModel",
                             "ZQSSQLbsResultModel", "UserModel", "ErrorModel", "WFMessageBody", "AccountInfoModel"})
        EXPECT_TRUE(kinds.contains(QString::fromLatin1(kind))) << kind;

    for (const QString& kind : kinds) {
        SCOPED_TRACE(kind.toStdString());
        const RecordPtr record = ZQRecordRegistry::create(kind);
        ASSERT_TRUE(record);
        // The kind a record reports must be the name it was created by, since that name is used
        // again to read its key/values back.
        EXPECT_EQ(record->kind(), kind);
        // A newly made record is written to key/values and read into a second one. Starting values
        // that did not survive this trip would make the two differ.
        const RecordPtr back = Mapper::recordFromKeyValues(kind, Mapper::keyValues(*record));
        EXPECT_TRUE(Mapper::sameKeyValues(record, back));
    }
}

TEST_F(RecordMapper, UnknownKindsAndValuesOfTheWrongShapeGiveNothing)
{
    EXPECT_FALSE(ZQRecordRegistry::create(QStringLiteral("ZQNoSuchModel")));
    // An unknown kind gives a null record even when the values have a valid shape, so callers have
    // to test the result.
    EXPECT_FALSE(Mapper::recordFromKeyValues(QStringLiteral("ZQNoSuchModel"), QVariantMap()));

    for (const QVariant& notAnObject : {QVariant(), QVariant(QStringLiteral("text")), QVariant(QVariantList{}),
                                        QVariant::fromValue(nullptr), QVariant(3)})
        EXPECT_FALSE(Mapper::recordFromKeyValues(QStringLiteral("ZQPersonModel"), notAnObject));
    // The text "[]" is refused too: the list operation takes a list value and does not parse JSON
    // text.
    for (const QVariant& notAnArray : {QVariant(), QVariant(QVariantMap{}), QVariant(QStringLiteral("[]"))})
        EXPECT_FALSE(Mapper::recordsFromList(QStringLiteral("ZQPersonModel"), notAnArray));

    // An empty list is a valid list, so the result is an empty list and not null. Null is kept for
    // input that was no list at all.
    const ListPtr none = Mapper::recordsFromList(QStringLiteral("ZQPersonModel"), QVariantList{});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());

    // JSON objects are taken as well as dictionaries.
    const auto fromJson = Mapper::recordFromKeyValues<ZQPersonModel>(QJsonObject{{"ID", "p1"}});
    ASSERT_TRUE(fromJson);
    EXPECT_EQ(fromJson->ID(), QStringLiteral("p1"));
}

// A list field given something that holds no list keeps what it held: a
// briefing's comments stay an empty list, whichever way the record is read,
// and its JSON copy reads back as the same record.
TEST_F(RecordMapper, AListFieldGivenNoListKeepsItsList)
{
    const QString kind = QStringLiteral("ZQBriefingListResultModel");
    // The wrong shapes are a text, a number, a single object and a boolean. The object is the
    // subtle one: a lone comment is not wrapped into a list of one element.
    for (const char* text : {R"({"Comment":"http://a/b.png"})", R"({"Comment":3})", R"({"Comment":{"ID":"1"}})",
                             R"({"Comment":true})"}) {
        SCOPED_TRACE(text);
        const QByteArray json(text);
        const QVariant document = QJsonDocument::fromJson(json).toVariant();
        // The same input goes through three entrances, raw JSON bytes, a parsed JSON object and a
        // variant dictionary, and they must agree.
        const RecordPtr records[] = {Mapper::recordFromJson(kind, json),
                                     Mapper::recordFromJson(kind, QJsonDocument::fromJson(json).object()),
                                     Mapper::recordFromKeyValues(kind, document)};
        for (const RecordPtr& record : records) {
            ASSERT_TRUE(record);
            const QJsonObject written = QJsonDocument::fromJson(Mapper::toJson(*record)).object();
            // A missing key would give an undefined value and fail here, so this proves that the
            // field is written, and written as an empty array.
            EXPECT_EQ(written.value(QStringLiteral("Comment")), QJsonValue(QJsonArray{}));
            EXPECT_TRUE(Mapper::sameKeyValues(record, Mapper::recordFromJson(kind, Mapper::toJson(*record))));
        }
    }
}

TEST_F(RecordMapper, KeyValuesOfARecordListConvertOnlyListsOfThatKind)
{
    const QString kind = QStringLiteral("ZQPersonModel");
    // The elements are contacts while the kind asked for is person: records of a derived kind
    // count as belonging to the kind.
    const QVariantList contacts{recordVariant(person<ZQContactModel>("c1")), recordVariant(person<ZQContactModel>("c2"))};
    const QVariantList converted = Mapper::keyValuesOfList(kind, contacts);
    ASSERT_EQ(converted.size(), 2);
    EXPECT_EQ(converted.at(1).toMap().value("ID"), QVariant("c2"));
    // Each contact is written with its own fields and not just those of a person. Neither has
    // IsMaster set, which gives the text for an ordinary member.
    EXPECT_EQ(converted.at(0).toMap().value("master"), QVariant(QStringLiteral("部门成员")));

    const QVariantList ids = idTexts({"5502", "5503"});
    // A list of id texts holds no records of the kind and comes back unchanged, so the same call
    // serves lists that are already in the posted shape.
    EXPECT_EQ(Mapper::keyValuesOfList(kind, ids), ids);
    EXPECT_EQ(Mapper::keyValuesOfList(kind, QVariantList{}), QVariantList{});

    // The last element decides: a person kind is no department.
    const QVariantList departments{recordVariant(std::make_shared<ZQDeptModel>())};
    // The element is still the same department record, not a dictionary, which shows that the list
    // was passed through.
    EXPECT_EQ(variantRecord(Mapper::keyValuesOfList(kind, departments).at(0)), variantRecord(departments.at(0)));
}

TEST_F(RecordMapper, PlaceholdersAreForDisplayWhileKeyValuesCarryTheStoredValues)
{
    // Only the name is set, so the three getters below answer with placeholders while the
    // key/values hold the single key Name.
    auto customer = std::make_shared<ZQCustomerPostModel>();
    customer->setName(QStringLiteral("上海某某科技"));
    EXPECT_EQ(customer->Title(), QStringLiteral("未设置职位"));
    EXPECT_EQ(customer->Dept(), QStringLiteral("未设置部门"));
    EXPECT_EQ(customer->Address(), QStringLiteral("未设置地址"));
    QVariantMap posted = Mapper::keyValues(*customer);
    EXPECT_EQ(posted.keys(), QStringList{QStringLiteral("Name")});

    // Setting an empty text differs from never setting the field. The getter shows the placeholder
    // in both cases, but now the key is present with an empty value.
    customer->setTitle(QStringLiteral(""));
    customer->setAddress(QStringLiteral(""));
    EXPECT_EQ(customer->Title(), QStringLiteral("未设置职位"));
    EXPECT_EQ(customer->Address(), QStringLiteral("未设置地址"));
    posted = Mapper::keyValues(*customer);
    // The empty text is carried as stored. Writing the getter's text here would send the
    // placeholder as if it were a real title.
    EXPECT_EQ(posted.value("Title"), QVariant(QStringLiteral("")));
    EXPECT_EQ(posted.value("Address"), QVariant(QStringLiteral("")));

    customer->setAddress(QStringLiteral("浦东新区"));
    // Once a text that is not empty is stored, the getter and the key/values agree and the
    // placeholder is gone.
    customer->setDept(QStringLiteral("华东区"));
    EXPECT_EQ(customer->Address(), QStringLiteral("浦东新区"));
    EXPECT_EQ(customer->Dept(), QStringLiteral("华东区"));
    EXPECT_EQ(Mapper::keyValues(*customer).value("Address"), QVariant(QStringLiteral("浦东新区")));
}

TEST_F(RecordMapper, ContactRoleTextFollowsIsMasterOnly)
{
    const struct {
        QVariant isMaster;
        const char* text;
    } cases[] = {{QVariant(0), "部门成员"}, {QVariant(), "部门成员"}, {QVariant(1), "第一负责人"}, {QVariant(2), "负责人"}};
    for (const auto& c : cases) {
        // The dictionary brings a master text of its own, which must be ignored: the role text is
        // worked out from IsMaster, both when read and when written.
        QVariantMap reply{{"ID", "c1"}, {"master", "服务器给的"}};
        // An invalid value stands for a dictionary without the key, so that case checks a missing
        // IsMaster and not one that holds null.
        if (c.isMaster.isValid())
            reply.insert("IsMaster", c.isMaster);
        const auto contact = Mapper::recordFromKeyValues<ZQContactModel>(reply);
        ASSERT_TRUE(contact);
        EXPECT_EQ(contact->master(), QString::fromUtf8(c.text)) << c.isMaster.toString().toStdString();
        EXPECT_EQ(Mapper::keyValues(*contact).value("master"), QVariant(QString::fromUtf8(c.text)));
    }
}

TEST_F(RecordMapper, ColleagueGenderTextFollowsGenderOnly)
{
    // A number given as text counts, and a fraction is cut to its whole part, so 2.9 reads as 2.
    // The huge values and NaN must end as unknown, never landing by chance on 1 or 2 through an
    // out-of-range cast.
    const struct {
        QVariant gender;
        const char* text;
    } cases[] = {{QVariant(1), "男"}, {QVariant(2), "女"}, {QVariant(0), "未知"}, {QVariant(), "未知"},
                 {QVariant(QStringLiteral("1")), "男"}, {QVariant(1e308), "未知"}, {QVariant(-1e308), "未知"},
                 {QVariant(std::nan("")), "未知"}, {QVariant(2.9), "女"}};
    for (const auto& c : cases) {
        // The genderString given here must not show through; the text depends on Gender alone.
        QVariantMap reply{{"ID", "u1"}, {"genderString", "x"}};
        if (c.gender.isValid())
            reply.insert("Gender", c.gender);
        const auto user = Mapper::recordFromKeyValues<ZQCRMUserModel>(reply);
        ASSERT_TRUE(user);
        EXPECT_EQ(user->genderString(), QString::fromUtf8(c.text)) << c.gender.toString().toStdString();
    }
}

// A 64-bit field takes a number's whole part; beyond the integer's range it
// stays at the nearest limit (not wherever a plain cast lands), NaN is 0.
TEST_F(RecordMapper, WholeNumberFieldsHoldNumbersBeyondTheirRangeAtTheLimit)
{
    // Cutting goes towards zero, so -2.9 becomes -2 and not -3. The value 9223372036854775808.0 is
    // 2^63, one more than the largest 64-bit integer, and is held at that maximum, while -2^63 is
    // exactly the minimum and fits.
    const struct {
        QVariant value;
        qint64 held;
    } cases[] = {{QVariant(2.9), 2},
                 {QVariant(-2.9), -2},
                 {QVariant(1e300), std::numeric_limits<qint64>::max()},
                 {QVariant(QStringLiteral("1e300")), std::numeric_limits<qint64>::max()},
                 {QVariant(-1e300), std::numeric_limits<qint64>::min()},
                 {QVariant(9223372036854775808.0), std::numeric_limits<qint64>::max()},
                 {QVariant(-9223372036854775808.0), std::numeric_limits<qint64>::min()},
                 {QVariant(std::nan("")), 0}};
    for (const auto& c : cases) {
        const auto params = Mapper::recordFromKeyValues<ZQBusinessStateAnalysisSectionParamsModel>(
            QVariantMap{{"timeType", c.value}});
        ASSERT_TRUE(params);
        EXPECT_EQ(params->timeType(), c.held) << c.value.toString().toStdString();
        // Written as JSON text digit for digit as Qt writes the number.
        const QJsonObject object = Mapper::jsonValue(recordVariant(params)).toObject();
        // Two routes to the text are compared: the mapper's own writer, and the record turned into
        // a JSON object that Qt then writes. They must match byte for byte.
        EXPECT_EQ(Mapper::toJson(*params).toStdString(),
                  QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString());
    }
}

// A number field keeps what JSON gave it; its text is Qt's, whole numbers
// (written in place) and fractions alike, up to the 64-bit limits.
TEST_F(RecordMapper, NumberFieldsAreWrittenAsQtWritesThem)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; a detour through double would
    // write a text ending in 992. 1e21 lies beyond the 64-bit range, and the whole-valued doubles
    // check that they are written as Qt writes them, not in some other notation.
    const QVariant cases[] = {QVariant(0),
                              QVariant(-7),
                              QVariant(qint64(9007199254740993)),
                              QVariant(std::numeric_limits<qint64>::max()),
                              QVariant(std::numeric_limits<qint64>::min()),
                              QVariant(9007199254740992.0),
                              QVariant(-1e15),
                              QVariant(0.0001),
                              QVariant(121.5903),
                              QVariant(1e21),
                              QVariant(true)};
    for (const QVariant& value : cases) {
        // The field is filled from the variant as it is, so each case reaches the writer with its
        // own number type, including the boolean.
        const auto user = Mapper::recordFromKeyValues<CRMUser>(QVariantMap{{"isMaster", value}});
        ASSERT_TRUE(user);
        const QJsonObject object = Mapper::jsonValue(recordVariant(user)).toObject();
        EXPECT_EQ(Mapper::toJson(*user).toStdString(),
                  QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString())
            << value.toString().toStdString();
    }
}

TEST_F(RecordMapper, DealListTotalsReadZeroWhenEmpty)
{
    ZQBuinessListResult result;
    // Zero is the answer for a total that was never set and, two lines on, for one set to an empty
    // text.
    EXPECT_EQ(result.totalCount(), QStringLiteral("0"));
    result.setTotalAmount(QStringLiteral(""));
    EXPECT_EQ(result.totalAmount(), QStringLiteral("0"));
    // Reading the total does not store the "0"; the stored text is still null.
    EXPECT_TRUE(result.storedTotalCount().isNull());
    result.setTotalCount(QStringLiteral("12"));
    EXPECT_EQ(result.totalCount(), QStringLiteral("12"));
    const QVariantMap keyValues = Mapper::keyValues(result);
    EXPECT_EQ(keyValues.value("totalCount"), QVariant(QStringLiteral("12")));
    // These totals differ from the placeholder fields of a customer: the key/values carry the "0"
    // that the getter gives, not the empty text that was stored.
    EXPECT_EQ(keyValues.value("totalAmount"), QVariant(QStringLiteral("0")));
}

TEST_F(RecordMapper, RecordsAndListsSetOnTwoOwnersAreTheSameObject)
{
    // The account record the session manager and the account screens share.
    auto accountInfo = std::make_shared<AccountInfoModel>();
    // Both holders point to one record, so a change made through either is seen by the other.
    std::shared_ptr<AccountInfoModel> sessionHeld = accountInfo;
    std::shared_ptr<AccountInfoModel> screenHeld = accountInfo;
    screenHeld->setProtectionState(true);
    EXPECT_TRUE(sessionHeld->protectionState());
    // A separately made account record still has the flag off, so the state belongs to the object
    // and is not common to the kind.
    EXPECT_FALSE(Mapper::keyValues(AccountInfoModel()).value("protectionState").toBool());

    // One owner record on two deals.
    auto owner = person<ZQContactModel>("5501");
    ZQBusinessIntroGetParamer first;
    ZQBusinessIntroGetParamer second;
    // The owner goes in through two setters, one on each deal, and both must keep the given record
    // itself. The name is set only afterwards, so a copy taken by either setter would lack it.
    first.setOwnerID(owner);
    second.setOwnerIDRecord(owner);
    owner->setName(QStringLiteral("李雷"));
    EXPECT_EQ(second.OwnerID()->Name(), QStringLiteral("李雷"));
    EXPECT_EQ(first.OwnerID(), second.OwnerID());

    // One participant list on two records.
    const ListPtr participants = ZQRecord::newList();
    // Both records take the same list pointer; the person appended through the first is then
    // counted through the second.
    first.setRelUsers(participants);
    second.setRelUsers(participants);
    first.RelUsers()->append(recordVariant(person<ZQContactModel>("5502")));
    EXPECT_EQ(second.RelUsers()->size(), 1);

    // A record of another kind is refused by a typed field rather than misread.
    second.setOwnerIDRecord(std::make_shared<ZQDeptModel>());
    // The second deal had an owner until now. A record of the wrong kind leaves the field empty
    // and does not keep the earlier owner.
    EXPECT_FALSE(second.OwnerID());
}

TEST_F(RecordMapper, ListFieldsHoldRecordsWhenReadAndIdTextsWhenPosted)
{
    // Here the elements are dictionaries, and the mapper turns them into contact records, as the
    // cast below shows.
    const auto read = Mapper::recordFromKeyValues<ZQBusinessIntroGetParamer>(
        QVariantMap{{"RelUsers", QVariantList{QVariantMap{{"ID", "5502"}}, QVariantMap{{"ID", "5503"}}}}});
    ASSERT_TRUE(read && read->RelUsers());
    ASSERT_EQ(read->RelUsers()->size(), 2);
    EXPECT_EQ(recordCast<ZQContactModel>(read->RelUsers()->at(1))->ID(), QStringLiteral("5503"));

    ZQBusinessIntroSaveParamer posted;
    auto ids = ZQRecord::newList();
    // The list is shared, and std::as_const keeps the loop from calling the non-const begin, which
    // could detach the list's data.
    for (const QVariant& element : std::as_const(*read->RelUsers()))
        ids->append(recordCast<ZQPersonModel>(element)->ID());
    posted.setRelUsers(ids);
    // The saving record holds id texts in a field of the same name, and they come out as the texts
    // they are.
    EXPECT_EQ(Mapper::keyValues(posted).value("RelUsers").toList(), idTexts({"5502", "5503"}));
}

TEST_F(RecordMapper, RecordsTravelAsJsonText)
{
    const auto region = Mapper::recordFromKeyValues<ZQSSQLbsResultModel>(QVariantMap{
        {"version", "3"},
        {"list", QVariantList{QVariantMap{{"key", "310000"}, {"value", "上海市"}}}}});
    ASSERT_TRUE(region);
    const QByteArray json = Mapper::toJson(*region, true);
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    // The dictionary did not contain primaryKey, so the value written is the one a new record
    // starts with.
    EXPECT_EQ(object.value("primaryKey").toString(), QStringLiteral("version"));
    // The fallback of -1 makes a missing rowid visible; with the usual fallback of 0 an absent key
    // would pass.
    EXPECT_EQ(object.value("rowid").toInt(-1), 0);
    EXPECT_EQ(object.value("list").toArray().at(0).toObject().value("value").toString(), QStringLiteral("上海市"));

    // "[1, 2]" is valid JSON but no object, and the next text cannot be parsed at all. Both give a
    // null record, not an empty one.
    EXPECT_FALSE(Mapper::recordFromJson(QStringLiteral("ZQSSQLbsResultModel"), "[1, 2]"));
    EXPECT_FALSE(Mapper::recordFromJson(QStringLiteral("ZQSSQLbsResultModel"), "{not json"));
    const RecordPtr back = Mapper::recordFromJson(QStringLiteral("ZQSSQLbsResultModel"), json);
    EXPECT_TRUE(Mapper::sameKeyValues(region, back));
}

TEST_F(RecordMapper, PlainListsHoldingRecordsAreWrittenAsJson)
{
    // An expanded analysis section holds the expansion reply followed by its rows.
    auto section = std::make_shared<ZQBusinessStateAnalysisSectionResultModel>();
    auto summary = std::make_shared<ZQBusinessStateAnalysisRowResultModel>();
    summary->setTotalCount(3);
    auto row = std::make_shared<ZQBusinessStateAnalysisRowListModel>();
    row->setStatus(QStringLiteral("1"));
    // The list mixes two kinds, the summary first and a row after it, so no single kind could
    // describe its elements.
    section->setList(std::make_shared<QVariantList>(QVariantList{recordVariant(summary), recordVariant(row)}));

    const QVariantList kept = Mapper::keyValues(*section).value("list").toList();
    ASSERT_EQ(kept.size(), 2);
    // Key/values leave this list alone and the element is still the summary record itself. The
    // records are turned into JSON objects only when the text is written.
    EXPECT_EQ(variantRecord(kept.at(0)), summary);

    const QJsonArray written = QJsonDocument::fromJson(Mapper::toJson(*section)).object().value("list").toArray();
    ASSERT_EQ(written.size(), 2);
    // Each element is written by its own kind: the summary with its number, the row with its
    // status text.
    EXPECT_EQ(written.at(0).toObject().value("totalCount").toInt(), 3);
    EXPECT_EQ(written.at(1).toObject().value("status").toString(), QStringLiteral("1"));
}

TEST_F(RecordMapper, FieldsFollowDeclarationOrderFromBaseToDerived)
{
    QStringList names;
    const QMetaObject& meta = ZQCustomerPostModel::staticMetaObject;
    // The loop starts after the properties of ZQRecord and its bases, so index 0 is the first
    // field that the record kinds add themselves.
    for (int i = ZQRecord::staticMetaObject.propertyCount(); i < meta.propertyCount(); ++i)
        names.append(QString::fromLatin1(meta.property(i).name()));
    EXPECT_EQ(names.first(), QStringLiteral("ID"));
    // The positions count from the first of those fields. A property declared in front of these,
    // in a base or in the class itself, shifts them, which also changes the order of the fields.
    EXPECT_EQ(names.indexOf("Mobile"), 6);
    EXPECT_EQ(names.indexOf("RelUsers"), 7);
    EXPECT_EQ(names.last(), QStringLiteral("OwnerID"));
}

TEST_F(RecordMapper, MapsOnSeveralThreadsAtOnce)
{
    QList<int> indexes;
    for (int i = 0; i < 64; ++i)
        indexes.append(i);
    // Each of the 64 jobs carries its own number in the count and in the ID. Data leaking from one
    // thread's mapping into another's would give a wrong number at some index.
    const QList<QString> names = mappedOnThreads(indexes, [](int i) {
        const QVariantMap reply{{"count", i},
                                {"list", QVariantList{QVariantMap{{"ID", QString::number(i)},
                                                                  {"RelUsers", QVariantList{QVariantMap{{"ID", "u"}}}}}}}};
        const auto result = ZQRecordMapper::recordFromKeyValues<ZQCustomerResult>(reply);
        // Reply, record, key/values and record again: both directions run on each thread, with
        // people nested two lists deep.
        const auto back = ZQRecordMapper::recordFromKeyValues<ZQCustomerResult>(ZQRecordMapper::keyValues(*result));
        // The job returns the ID it found and leaves the comparing to the calling thread, where
        // results are matched by position: job 5 must give "5".
        return recordCast<ZQCustomerRequestModel>(back->list()->at(0))->ID();
    });
    for (int i = 0; i < indexes.size(); ++i)
        EXPECT_EQ(names.at(i), QString::number(i));
}

} // namespace

namespace {

// Objects of one kind whose keys change from one to the next (a key more, a
// key less, another key in the same place, keys that are no field) are each
// filled from their own keys, as from their key/values.
TEST_F(RecordMapper, JsonObjectsOfOneKindWithChangingKeysAreEachFilledFromTheirOwn)
{
    // The objects step through the changes one at a time: the same keys twice, Title in place of
    // Name, a key that is no field, a missing ID, three fields at once, a null name and finally no
    // keys at all.
    const QByteArray reply = R"([
        {"ID": "1", "Name": "甲"},
        {"ID": "2", "Name": "乙"},
        {"ID": "3", "Title": "经理"},
        {"ID": "4", "Name": "丁", "Remark": "不是字段"},
        {"Mobile": "13800000005", "Name": "戊"},
        {"ID": "6", "Name": "己", "Remark": "不是字段"},
        {"ID": "7", "Name": "庚", "Title": "主管"},
        {"ID": "8", "Name": null},
        {}
    ])";
    const QJsonArray objects = QJsonDocument::fromJson(reply).array();
    // Text that failed to parse would give an empty array, and the loop below would then compare
    // nothing and pass.
    ASSERT_EQ(objects.size(), 9);
    const ListPtr records = Mapper::recordsFromJson(QStringLiteral("ZQContactModel"), objects);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), objects.size());
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The reference record is built alone from one object's dictionary, so it cannot have been
        // influenced by the objects before it.
        const RecordPtr fromKeyValues =
            Mapper::recordFromKeyValues(QStringLiteral("ZQContactModel"), objects.at(i).toObject().toVariantMap());
        EXPECT_TRUE(Mapper::sameKeyValues(variantRecord(records->at(i)), fromKeyValues)) << "object " << i;
    }
    const auto third = recordCast<ZQContactModel>(records->at(2));
    ASSERT_TRUE(third);
    // The second object had the name 乙. A null name here shows that nothing was carried over when
    // the third object brought Title instead.
    EXPECT_TRUE(third->Name().isNull());
    // The stored title is read because the plain getter may answer with a placeholder, which would
    // blur what was really filled in.
    EXPECT_EQ(third->storedTitle(), QStringLiteral("经理"));
    const auto fifth = recordCast<ZQContactModel>(records->at(4));
    ASSERT_TRUE(fifth);
    // The fifth object has no ID, and its first key is Mobile, where the earlier objects had ID.
    // Filling by position instead of by key would put the telephone number in the wrong field.
    EXPECT_TRUE(fifth->ID().isNull());
    EXPECT_EQ(fifth->Mobile(), QStringLiteral("13800000005"));
    EXPECT_EQ(fifth->Name(), QStringLiteral("戊"));
}

} // namespace
