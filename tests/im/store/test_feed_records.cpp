// Feed posts and replies: filling from the service's dictionaries and the
// layout of their rows.
#include "CrmTest.h"

#include "foundation/AppConfig.h"
#include "im/store/FeedModel.h"
#include "im/store/FeedParts.h"
#include "im/store/FileModel.h"
#include "im/store/ReplyModel.h"
#include "toolkit/data/NSDataJSON.h"

#include <cmath>

namespace {

class FeedRecords : public CrmTest {
protected:
    // Builds a fresh record from the named entry of feed_posts.json, so a test may change its post
    // without affecting others.
    static std::shared_ptr<FeedModel> post(const char* name)
    {
        // The file is parsed on the first call and the parsed map is kept for the later ones.
        static const QVariantMap posts = NSDataJSON::toJson(dataFile("feed_posts.json")).toMap();
        const QVariant content = posts.value(QString::fromLatin1(name));
        // A wrong name is reported but does not stop the test, which then goes on with a record
        // made from invalid content.
        EXPECT_TRUE(content.isValid()) << name;
        return BaseModel::withContent<FeedModel>(content);
    }
    // The height of the post's text block (measured in the post's width).
    static double textHeight(const QString& text)
    {
        return std::ceil(FeedModel::calTextSize(QSizeF(290, 10000), text).height());
    }
};

// Pictures are marked with the number 1, other files with the text "0", so the models have to read
// both forms. The others are numbered from 100 to keep their fids apart from those of the
// pictures.
QVariantList files(int pictures, int others = 0)
{
    QVariantList list;
    for (int i = 0; i < pictures; ++i)
        list.append(QVariantMap{{"fid", i + 1}, {"isImg", 1}, {"path", QString("/p/%1.jpg").arg(i)}});
    for (int i = 0; i < others; ++i)
        list.append(QVariantMap{{"fid", 100 + i}, {"isImg", "0"}, {"name", "a.doc"}});
    return list;
}

// Picture rows are 80 high, a single picture is 160, and the block adds 15. In the list twelve
// pictures are cut to nine: 3 x 80 + 15 = 255. The detail view shows all twelve: 4 x 80 + 15 =
// 335. A post whose only file is a document still gets the 15.
TEST_F(FeedRecords, PictureBlocks)
{
    const struct {
        const char* name;
        bool detail;
        double block;
        int images;
    } cases[] = {
        {"twelve_pictures", false, 255, 9},
        {"twelve_pictures", true, 335, 12},
        {"one_picture", false, 175, 1},
        {"one_document_file", false, 15, 0},
        {"text_only", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.detail ? " detail" : " list"));
        auto feed = post(c.name);
        // The flag goes in before measuring, because it decides both the number of pictures and
        // the fixed part of the height.
        feed->setIsDetail(c.detail);
        const double height = feed->calcHeight();
        EXPECT_DOUBLE_EQ(feed->imageSize().height(), c.block);
        ASSERT_TRUE(feed->images());
        EXPECT_EQ(feed->images()->size(), c.images);
        const double text = textHeight(feed->contentText());
        // A post takes 104 besides its text and blocks, and 34 less in detail. For the twelve
        // pictures that makes text + 359 in the list and text + 405 in detail.
        EXPECT_DOUBLE_EQ(height, 104 + text + c.block - (c.detail ? 34 : 0));
    }
}

TEST_F(FeedRecords, VideosDocumentsSharedPostsAndExtras)
{
    auto plain = post("text_only");
    // The height of a post with text alone is the yardstick below: what a video or a check-in adds
    // is measured as the difference from it.
    const double base = plain->calcHeight();
    EXPECT_EQ(plain->videoSize(), QSizeF(0, 0));
    EXPECT_EQ(plain->attachmentSize(), QSizeF(0, 0));
    EXPECT_EQ(plain->positionSize(), QSizeF(0, 0));

    auto videos = post("two_videos");
    // 2 x 105 + 15 + 7.5 = 232.5, rounded up with the row.
    EXPECT_DOUBLE_EQ(videos->calcHeight(), base + 233);
    // The stored block is 2 x 105 + 15 = 225. The other 7.5 count towards the height of the post
    // but not towards this size.
    EXPECT_DOUBLE_EQ(videos->videoSize().height(), 225);

    auto document = post("one_document");
    // The result is not needed, but the call is: it works out the attachment size that is read
    // next.
    document->calcHeight();
    EXPECT_DOUBLE_EQ(document->attachmentSize().height(), 59);

    // The shared post adds its own block: 2 x 105 + 7.5 for its videos, its
    // text with the author before it, and 15.
    auto resharing = post("resharing");
    ASSERT_TRUE(resharing->sfeed());
    EXPECT_TRUE(resharing->sfeed()->isReFeed());
    auto resharingPlain = post("resharing_plain");
    // Subtracting the same kind of post without videos removes the outer post and the text,
    // leaving what the videos add.
    const double withVideos = resharing->calcHeight() - resharingPlain->calcHeight();
    EXPECT_DOUBLE_EQ(withVideos, 218);   // 217.5 rounded up with the row
    // For a shared post the video size is the bare 2 x 105, without the 15 that a post's own
    // videos include.
    EXPECT_DOUBLE_EQ(resharing->sfeed()->videoSize().height(), 210);
    // The author is put before the text in the form of a mention, @id@@name, the same form that
    // getContentShow shortens to @name.
    EXPECT_EQ(resharing->sfeed()->contentText(), "@7@@王五 :视频");

    auto checkIn = post("check_in");
    EXPECT_DOUBLE_EQ(checkIn->calcHeight(), base + 20);
    EXPECT_DOUBLE_EQ(checkIn->positionSize().height(), 20);

    auto link = post("share_link");
    // This check also does the measuring, so it cannot be dropped: the text and sizes below are
    // read after it.
    EXPECT_TRUE(link->calcHeight() > 0);
    EXPECT_TRUE(link->isShareLink());
    EXPECT_EQ(link->contentText(), "一篇文章");
    EXPECT_DOUBLE_EQ(link->shareLinkSize().height(), 45);
    // contentHeight keeps the result of calcHeight. The link adds 45 to the usual 104 and the
    // text.
    EXPECT_DOUBLE_EQ(link->contentHeight(), 104 + textHeight("一篇文章") + 45);
}

// Whether the inner post counts as shared depends on shareId, and whether it is deleted on its own
// fid. Since the two fields can arrive in either order, setting the second must update the mark
// made by the first.
TEST_F(FeedRecords, SharedPostsAreMarkedWhicheverFieldComesFirst)
{
    const struct {
        const char* name;
        QVariantMap content;
        bool reFeed;
        bool deleted;
    } cases[] = {
        {"shareId 0", {{"shareId", "0"}, {"sfeed", QVariantMap{{"fid", "5"}}}}, false, false},
        {"no shareId", {{"sfeed", QVariantMap{{"fid", "5"}}}}, false, false},
        {"shared", {{"shareId", "5"}, {"sfeed", QVariantMap{{"fid", "5"}}}}, true, false},
        {"deleted shared post", {{"shareId", 5}, {"sfeed", QVariantMap{{"fid", 0}}}}, true, true},
        {"shared post without fid", {{"shareId", 5}, {"sfeed", QVariantMap{{"content", "x"}}}}, true, true},
        {"null shared post", {{"shareId", 5}, {"sfeed", QVariant::fromValue(nullptr)}}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto feed = BaseModel::withContent<FeedModel>(c.content);
        // The inner record exists in all these cases, even when the service sent null for a
        // deleted post, so the notice has a place to be stored.
        ASSERT_TRUE(feed->sfeed());
        EXPECT_EQ(feed->sfeed()->isReFeed(), c.reFeed);
        EXPECT_EQ(feed->sfeed()->isDeletedFeed(), c.deleted);
        if (c.deleted) {
            EXPECT_EQ(feed->sfeed()->contentText(), "此条发言已被删除。");
        }
    }
    // Filled by hand in the other order.
    FeedModel byHand;
    byHand.setSfeed(QVariantMap{{"fid", "5"}});
    EXPECT_FALSE(byHand.sfeed()->isReFeed());
    // Setting the id afterwards has to reach the inner post that is already there and mark it.
    byHand.setShareId("5");
    EXPECT_TRUE(byHand.sfeed()->isReFeed());
    // Nothing leaves the shared post as it is; a post without one keeps it out.
    byHand.setSfeed(QVariant());
    EXPECT_TRUE(byHand.sfeed());
    // With shareId 0 the inner post is held but not marked as shared, so it must add nothing to
    // the height: the post measures the same as one with text alone.
    auto notShared = BaseModel::withContent<FeedModel>(QVariantMap{{"shareId", "0"}, {"content", "视频"},
                                                                   {"sfeed", QVariantMap{{"fid", "5"}}}});
    EXPECT_DOUBLE_EQ(notShared->calcHeight(), post("text_only")->calcHeight());
}

TEST_F(FeedRecords, FillingDefaultsAndCounters)
{
    const QVariant kNull = QVariant::fromValue(nullptr);
    const auto absent = BaseModel::withContent<FeedModel>(QVariantMap{{"fid", "1"}});
    // The defaults differ in type: snum and rnum are the number 0, lnum and fnum the text "0". A
    // QVariant comparison keeps the two apart.
    EXPECT_EQ(absent->snum(), QVariant(0));
    EXPECT_EQ(absent->rnum(), QVariant(0));
    EXPECT_EQ(absent->lnum(), QVariant("0"));
    EXPECT_EQ(absent->fnum(), QVariant("0"));
    EXPECT_EQ(absent->stitle(), QVariant(""));
    EXPECT_EQ(absent->simg(), QVariant(""));
    EXPECT_EQ(absent->surl(), QVariant(""));
    // The sign record is there even when the service sent none, but its fields are invalid. Its
    // presence alone does not mean that there was a check-in.
    ASSERT_TRUE(absent->signModel());
    EXPECT_FALSE(absent->signModel()->address().isValid());
    EXPECT_TRUE(absent->files() && absent->files()->isEmpty());
    EXPECT_TRUE(absent->filesVideo() && absent->filesVideo()->isEmpty());
    // Unlike files and filesVideo, an absent users list stays a null pointer, so it has to be
    // tested before use.
    EXPECT_FALSE(absent->users());

    // A null counter arrives as "" and stays so; getSnum reads it as it is.
    auto nulls = BaseModel::withContent<FeedModel>(QVariantMap{{"snum", kNull}, {"rnum", 4}});
    EXPECT_EQ(nulls->snum(), QVariant(""));
    EXPECT_EQ(nulls->getSnum(), QVariant(""));
    EXPECT_EQ(nulls->rnum(), QVariant(4));
    // A record that was never filled has no default from filling; here getSnum supplies the 0
    // itself.
    FeedModel empty;
    EXPECT_EQ(empty.getSnum(), QVariant(0));

    const auto full = post("twelve_pictures");
    ASSERT_TRUE(full->files());
    EXPECT_EQ(full->files()->size(), 12);
    // Counters keep the type in which they arrive, so one post can hold a number in snum and text
    // in rnum.
    EXPECT_EQ(full->snum(), QVariant(3));
    EXPECT_EQ(full->rnum(), QVariant("2"));
    const auto first = recordCast<FileModel>(full->files()->first());
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isPicture());
    ASSERT_TRUE(first->fvExtData());   // an extension record even without data

    const auto one = post("one_picture");
    EXPECT_EQ(recordCast<FileModel>(one->files()->first())->fvExtData()->type(), QVariant("jpg"));

    // The entries of users, topics and reply become records of their own type, and a reply's id is
    // read as rid. A filesVideo that is no list becomes an empty list.
    const auto lists = BaseModel::withContent<FeedModel>(QVariantMap{
        {"users", QVariantList{QVariantMap{{"muid", "1"}, {"uname", "甲"}}}},
        {"topics", QVariantList{QVariantMap{{"tid", 3}, {"title", "话题"}}}},
        {"reply", QVariantList{QVariantMap{{"id", 9}, {"content", "好"}}}},
        {"filesVideo", "not a list"}});
    EXPECT_EQ(recordCast<RelativeUserModel>(lists->users()->first())->uname(), QVariant("甲"));
    EXPECT_EQ(recordCast<TopicModel>(lists->topics()->first())->tid(), QVariant(3));
    EXPECT_EQ(recordCast<ReplyModel>(lists->reply()->first())->rid(), QVariant(9));
    EXPECT_TRUE(lists->filesVideo()->isEmpty());
}

TEST_F(FeedRecords, ContentPreparationAndDisplay)
{
    // The cases all fit one order of steps: line breaks go first, then one blank at each end, and
    // a text left empty becomes a single blank. So "hello  " keeps one of its two blanks, and "\n
    // a\r\nb \n" turns into " ab " and then "ab".
    const struct {
        QVariant content;
        const char* prepared;
    } cases[] = {
        {"hello  ", "hello "},  {"   ", " "},          {QVariant(), " "},
        {"", " "},              {"\n a\r\nb \n", "ab"}, {" a b", "a b"},
    };
    for (const auto& c : cases) {
        auto feed = BaseModel::withContent<FeedModel>(QVariantMap{{"content", c.content}});
        // The text is prepared as part of measuring, so contentText is read after this call.
        feed->calcHeight();
        EXPECT_EQ(feed->contentText(), c.prepared) << c.content.toString().toStdString();
    }

    // A mention loses its id, and an expression in brackets becomes one blank.
    auto shown = BaseModel::withContent<FeedModel>(QVariantMap{{"content", "@1024@@Lin 看[蛋糕]"}});
    EXPECT_EQ(shown->getContentShow(), "@Lin 看 ");
    shown->setContent("变了");
    // The display text is made once and kept. Setting new content does not renew it.
    EXPECT_EQ(shown->getContentShow(), "@Lin 看 ");
}

TEST_F(FeedRecords, HeightsAreKeptUntilTheDetailFlagChanges)
{
    auto feed = post("twelve_pictures");
    const double list = feed->calcHeight();
    feed->setContent("一段很长很长的新文字，一段很长很长的新文字，一段很长很长的新文字，一段很长很长的新文字");
    // The longer text would need more room, but the height measured first is returned. A changed
    // post in the list therefore keeps its old height.
    EXPECT_DOUBLE_EQ(feed->calcHeight(), list);

    // Nine pictures make three rows in the list and in detail alike, so the picture block is the
    // same and only the 34 remain as a difference.
    auto nine = BaseModel::withContent<FeedModel>(QVariantMap{{"content", "九张"}, {"files", files(9)}});
    const double inList = nine->calcHeight();
    nine->setIsDetail(true);
    // Changing the flag resets the kept height to 0, which makes the next calcHeight measure
    // again.
    EXPECT_DOUBLE_EQ(nine->contentHeight(), 0);
    EXPECT_DOUBLE_EQ(nine->calcHeight(), inList - 34);

    EXPECT_EQ(feed->getRowCount(), 3);
    EXPECT_EQ(feed->getRowType(0), 1);
    EXPECT_DOUBLE_EQ(feed->getRowHeight(0), 50);
    EXPECT_DOUBLE_EQ(feed->getRowHeight(1), 50);
    EXPECT_DOUBLE_EQ(feed->getRowHeight(2), 44);
}

TEST_F(FeedRecords, ReplyBlocks)
{
    const QString text = QStringLiteral("回复内容");
    // The text height is taken as measured, without the rounding up that textHeight applies for
    // posts.
    const double t = FeedModel::calTextSize(QSizeF(290, 10000), text).height();
    // One picture is 160 high, two or three share a row of 80, four need two rows, and 15 is
    // added. Twelve are cut to nine, so 3 x 80 + 15 = 255. Files that are no pictures count
    // neither as images nor, unlike in a post, for the 15.
    const struct {
        const char* name;
        QVariantMap extra;
        double added;
        int images;
    } cases[] = {
        {"text only", {}, 0, 0},
        {"one picture", {{"files", files(1)}}, 160 + 15, 1},
        {"two pictures", {{"files", files(2)}}, 80 + 15, 2},
        {"three pictures", {{"files", files(3, 2)}}, 80 + 15, 3},
        {"four pictures", {{"files", files(4)}}, 160 + 15, 4},
        {"twelve pictures", {{"files", files(12)}}, 240 + 15, 9},
        {"a file that is no picture", {{"files", files(0, 1)}}, 0, 0},
        {"two videos and one file",
         {{"filesVideo", QVariantList{QVariantMap{}, QVariantMap{}}}, {"filesFile", QVariantList{QVariantMap{}}}},
         235 + 59, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap content = c.extra;
        content.insert("content", text);
        auto reply = BaseModel::withContent<ReplyModel>(content);
        // A reply starts from 60 plus its text; with three pictures that makes 60 + t + 95.
        EXPECT_DOUBLE_EQ(reply->calcHeight(), 60 + t + c.added);
        ASSERT_TRUE(reply->images());
        EXPECT_EQ(reply->images()->size(), c.images);
    }

    auto stored = BaseModel::withContent<ReplyModel>(QVariantMap{{"content", text}});
    const double first = stored->calcHeight();
    // The files are replaced after measuring, and the kept height hides them at first.
    stored->setFiles(files(3));
    EXPECT_DOUBLE_EQ(stored->calcHeight(), first);
    // A kept height of 1 counts as not measured, so the next call works it out again and adds the
    // row of three pictures: 80 + 15 = 95.
    stored->setContentHeight(1);
    EXPECT_DOUBLE_EQ(stored->calcHeight(), first + 95);
}

TEST_F(FeedRecords, ReplyKeysAndLists)
{
    const QVariant kNull = QVariant::fromValue(nullptr);
    // Several keys can feed one field, in a fixed order of preference: rid before id, uname before
    // name before username, create before created. A key that is present wins even if its value is
    // null, so a null uname gives an empty text and not 乙.
    const struct {
        const char* name;
        QVariantMap content;
        QVariant rid, uname, created;
    } cases[] = {
        {"rid", {{"rid", 1}, {"id", 2}}, 1, QVariant(), QVariant()},
        {"id", {{"id", 2}}, 2, QVariant(), QVariant()},
        {"uname wins", {{"uname", "甲"}, {"name", "乙"}, {"username", "丙"}}, QVariant(), "甲", QVariant()},
        {"name next", {{"name", "乙"}, {"username", "丙"}}, QVariant(), "乙", QVariant()},
        {"username last", {{"username", "丙"}}, QVariant(), "丙", QVariant()},
        {"null uname", {{"uname", kNull}, {"name", "乙"}}, QVariant(), "", QVariant()},
        {"create", {{"create", "昨天"}, {"created", "今天"}}, QVariant(), QVariant(), "昨天"},
        {"created", {{"created", "今天"}}, QVariant(), QVariant(), "今天"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = BaseModel::withContent<ReplyModel>(c.content);
        EXPECT_EQ(reply->rid(), c.rid);
        EXPECT_EQ(reply->uname(), c.uname);
        EXPECT_EQ(reply->created(), c.created);
    }
    const auto member = BaseModel::withContent<ReplyModel>(QVariantMap{{"member_id", 4}});
    EXPECT_EQ(member->muid(), QVariant(4));

    // A list field given something that is no list holds an empty list.
    const auto odd = BaseModel::withContent<ReplyModel>(QVariantMap{
        {"files", ""}, {"pfiles", 3}, {"ffiles", kNull}, {"filesFile", "x"}, {"filesVideo", QVariantMap{}}});
    for (const ListPtr& list : {odd->files(), odd->pfiles(), odd->ffiles(), odd->filesFile(), odd->filesVideo()}) {
        // The pointer must be checked first, since the next line reads through it.
        ASSERT_TRUE(list);
        EXPECT_TRUE(list->isEmpty());
    }
    // A reply that was given no files at all holds a null pointer, not an empty list. This differs
    // from a post, which has an empty list in that case.
    EXPECT_FALSE(BaseModel::withContent<ReplyModel>(QVariantMap{})->files());
    EXPECT_TRUE(ReplyModel::convertToFilesSimple(QVariant())->isEmpty());

    const auto attached = BaseModel::withContent<ReplyModel>(QVariantMap{
        {"files", files(2, 1)}, {"pfiles", files(1)}, {"filesVideo", QVariantList{QVariantMap{{"path", "/v"}}}}});
    EXPECT_EQ(attached->files()->size(), 3);
    // The pictures are already sorted out of files on filling, with no call to calcHeight before.
    EXPECT_EQ(attached->images()->size(), 2);
    EXPECT_TRUE(recordCast<FileModel>(attached->pfiles()->first()));
    // Entries of filesVideo stay plain dictionaries, while those of pfiles become FileModel
    // records.
    EXPECT_EQ(attached->filesVideo()->first().toMap().value("path"), QVariant("/v"));

    auto shown = BaseModel::withContent<ReplyModel>(QVariantMap{{"content", "看 http://a.cn/x 吧"}});
    // The address is replaced by the link text, and the blank that ended it goes with it.
    EXPECT_EQ(shown->getContentShow(), "看 网页链接吧");
}

} // namespace
