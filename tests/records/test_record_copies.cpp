// Initialisers and copies: person records, timeline rows and their bodies,
// briefing rows, clickable items and the region list.
#include "CrmTest.h"

#include "briefing/ZQBriefingListResultModel.h"
#include "kits/timeline/WFMessageBody.h"
#include "kits/timeline/WFReplyBody.h"
#include "kits/timeline/YMTextData.h"
#include "records/WXClickModel.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQFrontPageParamModel.h"
#include "records/ZQRecordMapper.h"

namespace {

// Gives a comment record that only its ID tells apart; the briefing test appends one to a copied
// list to see whether the source grows too.
std::shared_ptr<ZQCommentModel> comment(const QString& id)
{
    auto record = std::make_shared<ZQCommentModel>();
    record->setID(id);
    return record;
}

class RecordCopies : public CrmTest {};

TEST_F(RecordCopies, APersonCopyIsOfTheSameKindWithTheStoredPersonFields)
{
    // The setters fill fields that a copy carries (ID, name, title, mobile) as well as fields that
    // it drops (selection, IsMaster, account), so both halves of the rule are visible below.
    auto contact = std::make_shared<ZQContactModel>();
    contact->setID(QStringLiteral("c1"));
    contact->setName(QStringLiteral("王经理"));
    contact->setTitle(QStringLiteral("采购"));
    contact->setMobile(QStringLiteral("137"));
    contact->setIsSelected(true);
    contact->setIsMaster(1);
    contact->setAccountID(std::make_shared<ZQPersonModel>());

    const auto copy = contact->copy();
    // The cast succeeds only if the copy was made as a contact, and the later checks on the
    // dropped fields go through the same cast.
    ASSERT_TRUE(recordCast<ZQContactModel>(RecordPtr(copy)));
    EXPECT_NE(copy, contact);
    EXPECT_EQ(copy->ID(), QStringLiteral("c1"));
    EXPECT_EQ(copy->Name(), QStringLiteral("王经理"));
    EXPECT_EQ(copy->Title(), QStringLiteral("采购"));
    EXPECT_EQ(copy->Mobile(), QStringLiteral("137"));
    // The department was never set: the copy keeps it unset and only shows the placeholder.
    EXPECT_TRUE(copy->storedDept().isNull());
    EXPECT_EQ(copy->Dept(), QStringLiteral("未设置部门"));
    // A field that was never set gets no key at all, so the placeholder text cannot travel on with
    // the key/values.
    EXPECT_FALSE(ZQRecordMapper::keyValues(*copy).contains("Dept"));

    const auto copiedContact = recordCast<ZQContactModel>(RecordPtr(copy));
    // The source had these three set, so finding them at their starting values shows they were
    // left out. IsMaster is an invalid variant here, not 0.
    EXPECT_FALSE(copiedContact->isSelected());
    EXPECT_FALSE(copiedContact->IsMaster().isValid());
    EXPECT_FALSE(copiedContact->AccountID());
}

TEST_F(RecordCopies, AClickableItemStartsWithEmptyTexts)
{
    const WXClickModel item;
    const QVariantMap keyValues = ZQRecordMapper::keyValues(item);
    // QVariantMap sorts its keys and capitals come before small letters, which puts imagePath last
    // whatever the order of declaration.
    EXPECT_EQ(keyValues.keys(), (QStringList{"Content", "ID", "Name", "ObjType", "imagePath"}));
    for (const QVariant& value : keyValues)
        EXPECT_EQ(value, QVariant(QStringLiteral("")));
}

TEST_F(RecordCopies, TimelineBodiesStartWithDisplayTextsAndEmptyLists)
{
    const WFMessageBody body;
    EXPECT_EQ(body.posterName(), QStringLiteral(""));
    // QString compares a null text equal to an empty one, so the check above cannot tell them
    // apart. The name starts empty but not null, whereas the poster's ID starts null.
    EXPECT_FALSE(body.posterName().isNull());
    EXPECT_TRUE(body.posterID().isNull());
    // The comment list exists from the start and can be appended to at once; the image list is a
    // null pointer until somebody sets it, so callers must test it first.
    EXPECT_TRUE(body.posterReplies() && body.posterReplies()->isEmpty());
    EXPECT_FALSE(body.posterPostImage());
    EXPECT_FALSE(body.isFavour());

    const WFReplyBody reply;
    EXPECT_TRUE(reply.messageID().isNull());
    EXPECT_EQ(reply.repliedUser(), QStringLiteral(""));
    EXPECT_EQ(reply.height(), 0);
}

TEST_F(RecordCopies, ABodyCopySharesTheElementsInListsOfItsOwn)
{
    auto body = std::make_shared<WFMessageBody>();
    body->setPosterContent(QStringLiteral("拜访客户"));
    body->setIsFavour(true);
    auto reply = std::make_shared<WFReplyBody>();
    // Appending through the getter changes the body's own list, because the getter hands out the
    // shared pointer and not a duplicate.
    body->posterReplies()->append(recordVariant(reply));
    body->setPosterPostImage(std::make_shared<QVariantList>(QVariantList{recordVariant(std::make_shared<ZQPictureModel>())}));

    const auto copy = body->copy();
    EXPECT_EQ(copy->posterContent(), QStringLiteral("拜访客户"));
    EXPECT_TRUE(copy->isFavour());
    // The copy goes one level deep: the list pointers differ, but the element compared below is
    // the very same reply record. Changing that reply through one body therefore shows in the
    // other.
    EXPECT_NE(copy->posterReplies(), body->posterReplies());
    EXPECT_NE(copy->posterPostImage(), body->posterPostImage());
    ASSERT_EQ(copy->posterReplies()->size(), 1);
    EXPECT_EQ(variantRecord(copy->posterReplies()->at(0)), reply);
    // The copied list grows to two elements while the source must stay at one.
    copy->posterReplies()->append(recordVariant(std::make_shared<WFReplyBody>()));
    EXPECT_EQ(body->posterReplies()->size(), 1);
}

TEST_F(RecordCopies, ATimelineRowSharesItsBodysCommentList)
{
    auto body = std::make_shared<WFMessageBody>();
    YMTextData row;
    row.setMessageBody(body);
    // The row is given the body's list pointers, not their contents. Both appends below come after
    // this, so the row sees one reply and one liker without being set again.
    row.setReplyDataSource(body->posterReplies());
    row.setFavourArray(body->posterFavour());
    body->posterReplies()->append(recordVariant(std::make_shared<WFReplyBody>()));
    body->posterFavour()->append(recordVariant(std::make_shared<WXClickModel>()));
    EXPECT_EQ(row.replyDataSource()->size(), 1);
    EXPECT_EQ(row.favourArray()->size(), 1);
}

TEST_F(RecordCopies, ARowCopyHasNoBodyAndListsOfItsOwn)
{
    const YMTextData fresh;
    // A new row starts folded, with its reply list and text lists ready for use; the likers, the
    // images and the index path stay unset until they are given.
    EXPECT_TRUE(fresh.foldOrNot());
    EXPECT_FALSE(fresh.islessLimit());
    EXPECT_TRUE(fresh.replyDataSource() && fresh.attributedDataDynamic());
    EXPECT_FALSE(fresh.favourArray());
    EXPECT_FALSE(fresh.showImageArray());
    EXPECT_FALSE(fresh.messagePath());
    // Layout state is no part of key/values.
    EXPECT_TRUE(ZQRecordMapper::keyValues(fresh).isEmpty());

    auto row = std::make_shared<YMTextData>();
    // The body is set for two reasons: the copy must come out without it, and setting it also
    // gives the row a likers' list, which the copy duplicates.
    row->setMessageBody(std::make_shared<WFMessageBody>());
    // 40.5 and 12.0 have exact binary forms, so the copied heights can be compared with plain
    // equality.
    row->setReplyHeight(40.5F);
    row->setDynamicHeight(12.0F);
    row->setFoldOrNot(false);
    row->setHasFavour(true);
    row->setShowShuoShuo(QStringLiteral("拜访"));
    row->setMessagePath(IndexPath(1, 3));
    row->attributedDataShuoshuo()->append(QStringLiteral("span"));
    row->setShowImageArray(std::make_shared<QVariantList>(QVariantList{QStringLiteral("pic")}));

    const auto copy = row->copy();
    EXPECT_FALSE(copy->messageBody());
    EXPECT_EQ(copy->replyHeight(), 40.5F);
    EXPECT_EQ(copy->dynamicHeight(), 12.0F);
    EXPECT_FALSE(copy->foldOrNot());
    EXPECT_TRUE(copy->hasFavour());
    EXPECT_EQ(copy->showShuoShuo(), QStringLiteral("拜访"));
    EXPECT_EQ(copy->messagePath(), IndexPath(1, 3));
    // The pointers must differ while the contents match: a span appended to the copy must not
    // appear in the source row.
    EXPECT_NE(copy->attributedDataShuoshuo(), row->attributedDataShuoshuo());
    EXPECT_EQ(*copy->attributedDataShuoshuo(), *row->attributedDataShuoshuo());
    EXPECT_NE(copy->showImageArray(), row->showImageArray());
    // Setting the body shares its likers' list; the copy holds a list of its own.
    ASSERT_TRUE(copy->favourArray());
    EXPECT_NE(copy->favourArray(), row->favourArray());
}

TEST_F(RecordCopies, ANewBriefingRowHasEmptyListsAndFoldedSections)
{
    const ZQBriefingListResultModel briefing;
    // The four lists must exist and be empty, so code can append to a new briefing or loop over it
    // without a null check.
    for (const ListPtr& list : {briefing.Comment(), briefing.ScopeUser(), briefing.Like(), briefing.favourArray()}) {
        ASSERT_TRUE(list);
        EXPECT_TRUE(list->isEmpty());
    }
    EXPECT_FALSE(briefing.isIntro());
    EXPECT_FALSE(briefing.isJiHua());
    // The row as a whole starts folded, and the two section flags above start as false.
    EXPECT_TRUE(briefing.foldOrNot());
    EXPECT_FALSE(briefing.islessLimit());
    EXPECT_FALSE(briefing.OwnerID());
    EXPECT_TRUE(briefing.Intro().isNull());
}

TEST_F(RecordCopies, ABriefingCopyCanChangeWithoutTouchingTheSource)
{
    // The source is built from a dictionary so that its nested maps become records: the owner, the
    // two comments, the liker and the delay keys. The copy can then be checked for which of these
    // it shares.
    const auto source = ZQRecordMapper::recordFromKeyValues<ZQBriefingListResultModel>(QVariantMap{
        {"ID", "b1"}, {"Intro", "总结"}, {"AccountInc", "2"}, {"IsFavour", "1"},
        {"OwnerID", QVariantMap{{"ID", "5501"}, {"Name", "李雷"}}},
        {"Comment", QVariantList{QVariantMap{{"ID", "m1"}}, QVariantMap{{"ID", "m2"}}}},
        {"Like", QVariantList{QVariantMap{{"ID", "5502"}}}},
        {"HashDelayKey", QVariantMap{{"AccountInc", "k-ai"}}}});
    ASSERT_TRUE(source);
    // These values are set after the mapping and are not in the dictionary; the copy must carry
    // them as well as the mapped fields.
    source->setIsIntro(true);
    source->setReplyHeight(30.0F);
    source->favourArray()->append(recordVariant(std::make_shared<WXClickModel>()));

    const auto copy = recordCast<ZQBriefingListResultModel>(RecordPtr(source->copy()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ID(), QStringLiteral("b1"));
    EXPECT_EQ(copy->Intro(), QStringLiteral("总结"));
    EXPECT_EQ(copy->AccountInc(), QStringLiteral("2"));
    EXPECT_EQ(copy->IsFavour(), QStringLiteral("1"));
    EXPECT_TRUE(copy->isIntro());
    EXPECT_EQ(copy->replyHeight(), 30.0F);
    EXPECT_EQ(copy->favourArray()->size(), 1);
    EXPECT_NE(copy->favourArray(), source->favourArray());

    ASSERT_EQ(copy->Comment()->size(), 2);
    // Both lists point to the same comment records. Only the list around them is new, as the
    // append of "m3" shows: the source still counts two.
    EXPECT_EQ(variantRecord(copy->Comment()->at(0)), variantRecord(source->Comment()->at(0)));
    EXPECT_EQ(variantRecord(copy->Comment()->at(1)), variantRecord(source->Comment()->at(1)));
    copy->Comment()->append(recordVariant(comment(QStringLiteral("m3"))));
    EXPECT_EQ(source->Comment()->size(), 2);

    ASSERT_TRUE(copy->OwnerID());
    // The owner is duplicated, with equal ID and name in a separate record, while the delay keys
    // below are the same object in both briefings. A change to the delay keys through the copy
    // would reach the source.
    EXPECT_NE(copy->OwnerID(), source->OwnerID());
    EXPECT_EQ(copy->OwnerID()->ID(), QStringLiteral("5501"));
    EXPECT_EQ(copy->OwnerID()->Name(), QStringLiteral("李雷"));
    EXPECT_EQ(copy->HashDelayKey(), source->HashDelayKey());
    EXPECT_EQ(copy->HashDelayKey()->AccountInc(), QStringLiteral("k-ai"));
    EXPECT_FALSE(copy->messageBody());
}

TEST_F(RecordCopies, TheRegionListKnowsItsKeyField)
{
    // A directly constructed record names "version" as its key field and has row id 0.
    const ZQSSQLbsResultModel fresh;
    EXPECT_EQ(fresh.primaryKey(), QStringLiteral("version"));
    EXPECT_EQ(fresh.rowid(), 0);

    const auto fromDictionary = ZQSSQLbsResultModel::withDictionary(
        QVariantMap{{"version", "4"}, {"list", QVariantList{QVariantMap{{"key", "310000"}}}}});
    // A record made by withDictionary has no key field name, unlike one that was default
    // constructed, so code that needs the name cannot rely on it here.
    EXPECT_TRUE(fromDictionary->primaryKey().isNull());
    EXPECT_EQ(fromDictionary->version(), QStringLiteral("4"));
    ASSERT_EQ(fromDictionary->list()->size(), 1);
    // The element is read with toMap: in this list the entries stay plain dictionaries and do not
    // become records.
    EXPECT_EQ(fromDictionary->list()->at(0).toMap().value("key"), QVariant("310000"));
}

} // namespace
