/*
 * Checks how a timeline row measures its record text, likes, comments, dynamics and pictures, and
 * which prepared texts and span lists the measuring leaves behind. A test usually builds a body,
 * wraps it in a row with `modelWith`, calls a measuring method and then reads the results off the
 * row, in that order because measuring fills them. The fixture's fixed advances of 10 points a
 * cluster make the expected heights countable by hand. Line counting is also checked against the
 * full layout with real advances, and the last test measures a thousand rows on a thread pool and
 * on the main thread and expects equal results.
 */
#include "MappedOnThreads.h"
#include "TimelineTestSupport.h"
#include "briefing/ZQBriefingListResultModel.h"
#include "kits/timeline/TimelineTextLayout.h"
#include "kits/timeline/WFMessageBody.h"
#include "kits/timeline/WFReplyBody.h"
#include "kits/timeline/YMTextData.h"
#include "records/WXClickModel.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace TimelineTestSupport;

namespace {

// The expected numbers hold for this width: record text gets 320 − 30 = 290 points, or 29 clusters
// a line, and a comment gets 320 − 57 = 263 points, or 26 clusters.
constexpr float kTableWidth = 320;

// The row is new but the body is shared with the caller. Tests that change a body wrap it again,
// so that texts and spans from an earlier measure do not carry over into the next check.
std::shared_ptr<YMTextData> modelWith(const std::shared_ptr<WFMessageBody>& body)
{
    auto data = std::make_shared<YMTextData>();
    data->setMessageBody(body);
    return data;
}

std::shared_ptr<WFMessageBody> bodyWithText(const QString& text)
{
    auto body = std::make_shared<WFMessageBody>();
    body->setPosterContent(text);
    return body;
}

// With 10 points a cluster the record text holds 29 clusters a line (320 − 30).
QString recordTextOfLines(int lines)
{
    // This is the shortest text that needs the given number of lines: 9 lines take 29 × 8 + 1 =
    // 233 characters, eight full lines and one character on the ninth.
    return lines == 0 ? QString() : QString(29 * (lines - 1) + 1, QLatin1Char('x'));
}

class TextDataTest : public ::testing::Test {
protected:
    // Lives as long as the test, so everything the test measures uses the fixed advances.
    FixedAdvances fixed_;
};

TEST_F(TextDataTest, RecordTextsFoldAtEightLines)
{
    // A line is 20 points high and folding stops at eight lines, so nine lines give 160 folded and
    // 180 unfolded. `lessLimit` is true while the text fits into eight lines, which is also when
    // the two heights are equal.
    struct Case {
        const char* name;
        QString text;
        float folded;
        float unfolded;
        bool lessLimit;
    };
    // Two rows sit at the edge of the 290 points. After 28 letters (280 points) an emoticon of 19
    // points reaches 299 and moves to a second line, while "e" with its combining accent is one
    // cluster of 10 points, ends exactly at 290 and stays on the first.
    const QList<Case> cases = {
        {"8 lines", recordTextOfLines(8), 160, 160, true},
        {"9 lines", recordTextOfLines(9), 160, 180, false},
        {"empty", QString(), 0, 0, true},
        {"one line", QStringLiteral("你好"), 20, 20, true},
        {"LF ends a line", QStringLiteral("a\nb"), 40, 40, true},
        {"CR LF ends a line once", QStringLiteral("a\r\nb"), 40, 40, true},
        {"U+2028 and U+2029 end lines", QStringLiteral("a\u2028b\u2029c"), 60, 60, true},
        {"an emoticon takes 19 points", QString(28, QLatin1Char('x')) + QStringLiteral("[em:3:]"), 40, 40, true},
        {"one grapheme cluster is never split",
         QString(28, QLatin1Char('x')) + QStringLiteral("e\u0301"), 20, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = modelWith(bodyWithText(c.text));
        EXPECT_FLOAT_EQ(data->calculateShuoshuoHeightWithWidth(kTableWidth, false), c.folded);
        EXPECT_FLOAT_EQ(data->calculateShuoshuoHeightWithWidth(kTableWidth, true), c.unfolded);
        EXPECT_EQ(data->islessLimit(), c.lessLimit);
        // One measure gives both heights and leaves what the two calls leave.
        auto once = modelWith(bodyWithText(c.text));
        once->measureShuoshuo(kTableWidth);
        EXPECT_FLOAT_EQ(once->shuoshuoHeight(), c.folded);
        EXPECT_FLOAT_EQ(once->unFoldShuoHeight(), c.unfolded);
        EXPECT_EQ(once->islessLimit(), c.lessLimit);
        // The heights alone could agree while the texts or spans differ, so what is left on the
        // two rows is compared too.
        EXPECT_EQ(once->completionShuoshuo(), data->completionShuoshuo());
        EXPECT_EQ(rangesOf(*once->attributedDataShuoshuo()), rangesOf(*data->attributedDataShuoshuo()));
    }
}

TEST(TextLayoutLines, CountingLinesGivesTheLinesOfTheWholeLayout)
{
    // Real advances, then the tests' fixed ones: every text at every width
    // counts as many lines as its layout holds.
    const QStringList texts = {
        QString(),
        QStringLiteral("好"),
        QStringLiteral("今天拜访客户，确认了报价和交付时间，下周给答复"),
        QStringLiteral("averyveryverylongwordwithoutanyplacetobreakitatall and more"),
        QStringLiteral("a\nb\r\nc\n"),
        QStringLiteral("\n"),
        QStringLiteral("a\u2028b\u2029"),
        QStringLiteral("e\u0301e\u0301e\u0301 \U0001F600\U0001F600 mixed 中文 text"),
        QStringLiteral("x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x"),
    };
    // 290 and 263 are the widths record text and comments get in a 320 point table. 1 is less than
    // a single fixed cluster, and 10000 is wide enough that the line ends inside the text decide
    // the count.
    const QList<qreal> widths = {1, 19, 50, 150, 263, 290, 10000};
    // This test has no fixture, so it switches the advances itself and runs every combination
    // under both settings.
    for (const bool fixed : {false, true}) {
        TimelineTextMetrics::setFixedAdvances(fixed);
        for (const qreal size : {12.0, 13.0, 15.0}) {
            const QFont font = TimelineTextLayout::helvetica(size);
            for (const QString& text : texts) {
                // Placeholders at every third character (some past the text).
                QList<int> placeholders;
                // The bound runs past the end on purpose: a text of one character gets marks at 0
                // and 3, and the empty text gets one at 0. Both functions must treat such marks
                // alike.
                for (int at = 0; at < text.size() + 3; at += 3)
                    placeholders.append(at);
                for (const QList<int>& marks : {QList<int>(), placeholders}) {
                    for (const qreal width : widths) {
                        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4 %5")
                                         .arg(fixed).arg(size).arg(text).arg(marks.size()).arg(width)
                                         .toStdString());
                        EXPECT_EQ(TimelineTextLayout::countLines(text, font, marks, width),
                                  TimelineTextLayout::layout(text, font, marks, width).lineCount());
                    }
                }
            }
        }
    }
    // The switch is static and outlives this test. Left on, it would change the widths in later
    // tests that have no FixedAdvances member and count on real ones.
    TimelineTextMetrics::setFixedAdvances(false);
}

TEST_F(TextDataTest, LikesCommentsDynamicsAndPicturesMeasureAsTheTableSays)
{
    // Likes: three names of 1, 2 and 1 characters.
    auto body = bodyWithText(QStringLiteral("记录 13812345678"));
    body->setPosterFavour(listOf({person("1", "A"), person("2", "BC"), person("3", "D")}));
    auto data = modelWith(body);
    EXPECT_FLOAT_EQ(data->calculateFavourHeightWithWidth(kTableWidth), 18);
    EXPECT_EQ(data->showFavour(), QStringLiteral("A, BC, D"));
    // The ", " between names takes two characters and belongs to no span: "A" is at 0, "BC" at 1 +
    // 2 = 3 and "D" at 5 + 2 = 7.
    EXPECT_EQ(rangesOf(*data->attributedDataFavour()), (QList<NSRange>{{0, 1}, {3, 2}, {7, 1}}));
    // Called for the spans it leaves, not for the height; the number starts at 3, after two
    // characters and a space.
    data->calculateShuoshuoHeightWithWidth(kTableWidth, false);
    EXPECT_EQ(rangesOf(*data->attributedDataShuoshuo()), (QList<NSRange>{{3, 11}}));

    // Comments of one and of three lines (26 clusters a line at 320 − 57).
    auto replies = listOf({reply("张三", "李四", "好"), reply("王五", "", QString(60, QLatin1Char('y')))});
    body->setPosterReplies(replies);
    data = modelWith(body);
    // A comment takes 18 points a line plus 5. The first fits on one line, 18 + 5 = 23. The second
    // has "王五: " in front of its 60 letters, 64 clusters and so three lines, 3 × 18 + 5 = 59.
    EXPECT_FLOAT_EQ(data->calculateReplyHeightWithWidth(kTableWidth), 23 + 59);
    // Measuring also writes the height on the comment record itself, where it can be read without
    // the row.
    EXPECT_EQ(recordCast<WFReplyBody>(replies->at(0))->height(), 23);
    EXPECT_EQ(recordCast<WFReplyBody>(replies->at(1))->height(), 59);
    EXPECT_EQ(data->completionReplySource()->at(0).toString(), QStringLiteral("张三回复李四: 好"));
    // Both names are tappable, the "回复" between them is not, so the second name starts at 2 + 2 =
    // 4.
    EXPECT_EQ(rangesOf(data->attributedDataReply()->at(0).toList()), (QList<NSRange>{{0, 2}, {4, 2}}));
    EXPECT_EQ(namesOf(data->attributedDataReply()->at(0).toList()), (QStringList{"张三", "李四"}));

    // The same comments in the detail layout.
    body->setNoClickReply(true);
    data = modelWith(body);
    data->calculateReplyHeightInDetailWithWidth(kTableWidth);
    // The detail text leaves out the writer's name, which moves the addressee from 4 to 2. The
    // second comment has no addressee and therefore no span at all.
    EXPECT_EQ(data->completionReplySource()->at(0).toString(), QStringLiteral("回复李四: 好"));
    EXPECT_EQ(rangesOf(data->attributedDataDetailReply()->at(0).toList()), (QList<NSRange>{{2, 2}}));
    EXPECT_TRUE(data->attributedDataDetailReply()->at(1).toList().isEmpty());

    // A comment of emoticon 12 and two letters is measured on three characters.
    body->setPosterReplies(listOf({reply("甲", "", QStringLiteral("[em:12:]ab"))}));
    data = modelWith(body);
    data->calculateReplyHeightInDetailWithWidth(kTableWidth);
    EXPECT_EQ(data->completionReplySource()->at(0).toString(), QStringLiteral(" ab"));

    // A dynamic of two pieces.
    auto first = person("o1", "ab");
    first->setContent(QStringLiteral("cdefg"));
    auto second = person("o2", "hij");
    body->setPosterDynamics(listOf({first, second}));
    data = modelWith(body);
    // Even a width of 0 gives the 19 points of one line for these ten characters, so the height
    // does not follow from the width passed in.
    EXPECT_FLOAT_EQ(data->calculateDynamicHeightWithWidth(0), 19);
    // The text reads "abcdefghij", each piece's name followed by its content. Only the names are
    // spans: "ab" at 0, then five characters of content, then "hij" at 7.
    EXPECT_EQ(rangesOf(*data->attributedDataDynamic()), (QList<NSRange>{{0, 2}, {7, 3}}));
}

TEST_F(TextDataTest, PictureGridHeights)
{
    struct Case {
        int pictures;
        float height;
    };
    // Three pictures share a grid row of 76.5 points, so 4 and 6 pictures both take two rows, 153,
    // and 9 take three, 229.5. A single picture has a height of its own, 152.5.
    for (const Case& c : QList<Case>{{1, 152.5F}, {3, 76.5F}, {4, 153}, {6, 153}, {9, 229.5F}}) {
        SCOPED_TRACE(c.pictures);
        auto body = bodyWithText(QString());
        auto pictures = ZQRecord::newList();
        // Plain numbers stand for the pictures, because the height depends on how many entries
        // there are.
        for (int i = 0; i < c.pictures; ++i)
            pictures->append(i);
        body->setPosterPostImage(pictures);
        auto data = modelWith(body);
        // The picture height is set in the course of measuring the comments, so the returned reply
        // height is of no interest here.
        data->calculateReplyHeightWithWidth(kTableWidth);
        EXPECT_FLOAT_EQ(data->showImageHeight(), c.height);
    }
    auto data = modelWith(bodyWithText(QString()));
    // 7 is no height the grid gives, so finding it again shows that an empty picture list leaves
    // the height untouched. The list itself is dropped and reads as null afterwards.
    data->setShowImageHeight(7);
    data->setShowImageArray(ZQRecord::newList());
    data->calculateShowImageHeight();
    EXPECT_EQ(data->showImageArray(), nullptr);
    EXPECT_FLOAT_EQ(data->showImageHeight(), 7);
}

TEST_F(TextDataTest, ACopyHasNoBodyAndItsOwnSpanListsWithTheSameEntries)
{
    auto body = bodyWithText(QStringLiteral("www.abc.com"));
    auto data = modelWith(body);
    // The calculated height is stored by hand so that there is a value for the copy to carry over.
    data->setShuoshuoHeight(data->calculateShuoshuoHeightWithWidth(kTableWidth, false));
    const auto copy = data->copy();
    EXPECT_EQ(copy->messageBody(), nullptr);
    EXPECT_FLOAT_EQ(copy->shuoshuoHeight(), 20);
    // The first check compares pointers, the second contents: the copy has a separate list, so
    // adding to one does not show up in the other, but its entries are equal.
    EXPECT_NE(copy->attributedDataShuoshuo(), data->attributedDataShuoshuo());
    EXPECT_EQ(*copy->attributedDataShuoshuo(), *data->attributedDataShuoshuo());
}

// Each list field of a row: what it reads before it is given a list, and
// after it is set.
TEST_F(TextDataTest, EveryListFieldReadsAsAnEmptyListOfItsOwnUntilItIsSet)
{
    // Pointers to the getter and the setter let one loop hold every field to the same rule.
    struct Field {
        const char* name;
        ListPtr (YMTextData::*get)() const;
        void (YMTextData::*set)(ListPtr);
    };
    const QList<Field> fields = {
        {"comments", &YMTextData::replyDataSource, &YMTextData::setReplyDataSource},
        {"prepared comments", &YMTextData::completionReplySource, &YMTextData::setCompletionReplySource},
        {"comment spans", &YMTextData::attributedDataReply, &YMTextData::setAttributedDataReply},
        {"detail comment spans", &YMTextData::attributedDataDetailReply, &YMTextData::setAttributedDataDetailReply},
        {"text spans", &YMTextData::attributedDataShuoshuo, &YMTextData::setAttributedDataShuoshuo},
        {"like spans", &YMTextData::attributedDataFavour, &YMTextData::setAttributedDataFavour},
        {"dynamic spans", &YMTextData::attributedDataDynamic, &YMTextData::setAttributedDataDynamic},
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        YMTextData row;
        YMTextData other;
        // The first read makes the list and the row keeps it: a second read must return the same
        // pointer, or entries appended through the getter would be lost. Another row must not
        // share it.
        const ListPtr first = (row.*field.get)();
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->isEmpty());
        EXPECT_EQ((row.*field.get)(), first);
        EXPECT_NE((other.*field.get)(), first);

        const auto given = std::make_shared<QVariantList>(QVariantList{QStringLiteral("x")});
        (row.*field.set)(given);
        EXPECT_EQ((row.*field.get)(), given);
        (row.*field.set)(nullptr);
        EXPECT_FALSE((row.*field.get)());
        // The same without a read before it. A field set to null has to be told apart from one
        // never touched, since the first stays null and the second gets a list when it is read.
        YMTextData unread;
        (unread.*field.set)(nullptr);
        EXPECT_FALSE((unread.*field.get)());
    }
}

// The span list a row shows is the one measuring fills: read before the
// measure, after it, or measured again with other text.
TEST_F(TextDataTest, MeasuringFillsTheSpanListTheRowShows)
{
    // A null `secondText` means the row is measured with its first text only; otherwise the text
    // is swapped and the row measured again. `spans` is the number of entries after the last
    // measure.
    struct Case {
        const char* name;
        bool readBefore;
        QString firstText;
        QString secondText;
        qsizetype spans;
    };
    const QString link = QStringLiteral("www.abc.com");
    const QString plain = QStringLiteral("拜访客户");
    const QList<Case> cases = {
        {"a link, read after", false, link, QString(), 1},
        {"a link, read before", true, link, QString(), 1},
        {"no link, read after", false, plain, QString(), 0},
        {"no link, read before", true, plain, QString(), 0},
        {"a link measured away", false, link, plain, 0},
        {"a link measured away, read before", true, link, plain, 0},
        {"a link measured in", true, plain, link, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto body = bodyWithText(c.firstText);
        auto data = modelWith(body);
        const ListPtr before = c.readBefore ? data->attributedDataShuoshuo() : nullptr;
        data->measureShuoshuo(kTableWidth);
        if (!c.secondText.isNull()) {
            // The new text goes into the row and not into the body, and the next measure has to
            // take it from there.
            data->setShowShuoShuo(c.secondText);
            data->measureShuoshuo(kTableWidth);
        }
        const ListPtr shown = data->attributedDataShuoshuo();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->size(), c.spans);
        if (before) {
            // Whoever read the list before measuring holds this pointer, so measuring must refill
            // that list and not put a new one in its place.
            EXPECT_EQ(shown, before);
        }
        // A row measured again keeps the list it showed.
        data->measureShuoshuo(kTableWidth);
        EXPECT_EQ(data->attributedDataShuoshuo(), shown);
        // The count must not grow either: a repeated measure that appended without clearing would
        // turn one link into two.
        EXPECT_EQ(data->attributedDataShuoshuo()->size(), c.spans);
    }
}

TEST_F(TextDataTest, ABriefingMeasuresLikesAndCommentsWithoutABody)
{
    ZQBriefingListResultModel briefing;
    // The getter hands out the row's own list, so appending to it is enough to give the briefing a
    // liker.
    briefing.favourArray()->append(recordVariant(person("1", "甲乙")));
    briefing.setReplyDataSource(listOf({reply("丙", "丁", "www.x.com")}));
    EXPECT_FLOAT_EQ(briefing.calculateFavourHeightWithWidth(kTableWidth), 18);
    EXPECT_FLOAT_EQ(briefing.calculateReplyHeightWithWidth(kTableWidth), 23);
    // Without name spans a comment's spans are its links only.
    EXPECT_EQ(namesOf(briefing.attributedDataReply()->at(0).toList()), QStringList{"www.x.com"});
    briefing.calculateReplyHeightInDetailWithWidth(kTableWidth);
    // The detail measure adds its text behind the one from the measure before it, so the single
    // comment is found at index 1 here.
    EXPECT_EQ(briefing.completionReplySource()->at(1).toString(), QStringLiteral("回复丁: www.x.com"));
}

} // namespace

namespace {

// One item's four results. Equality is exact, with no tolerance, because the same steps on the
// same input must give the same floats on whichever thread they run.
struct Measured {
    float folded = 0;
    float unfolded = 0;
    float likes = 0;
    float replies = 0;
    bool operator==(const Measured&) const = default;
};

std::shared_ptr<WFMessageBody> sampleBody(int i)
{
    // The number is filled in at both places before the text is repeated, and 1 + i % 7 gives one
    // to seven copies: item 0 has one and item 6 has seven, so the items differ in length.
    auto body = bodyWithText(QStringLiteral("第%1条记录 [em:3:] 拜访客户，电话13812345678，资料见 http://crm.example.com/r?id=%1 ")
                                 .arg(i)
                                 .repeated(1 + i % 7));
    body->setPosterFavour(listOf({person("1", "张三"), person("2", QStringLiteral("李四%1").arg(i))}));
    body->setPosterReplies(listOf({reply("王五", i % 2 ? "张三" : "", QStringLiteral("收到 [em:12:] %1").arg(i))}));
    return body;
}

// Runs on several threads at once, so it builds its own body and row and hands back plain numbers.
// Neither object is reached from another call.
Measured measure(int i)
{
    auto data = modelWith(sampleBody(i));
    return {data->calculateShuoshuoHeightWithWidth(kTableWidth, false),
            data->calculateShuoshuoHeightWithWidth(kTableWidth, true), data->calculateFavourHeightWithWidth(kTableWidth),
            data->calculateReplyHeightWithWidth(kTableWidth)};
}

TEST(TextDataThreads, AThousandItemsMeasureTheSameOnThePoolAndOnTheMainThreadWithoutWidgets)
{
    // Qt allows widgets on the main thread only, so measuring that is to run on a pool must not
    // create one. The count is taken again at the end.
    const int widgets = QApplication::allWidgets().size();
    QList<int> indexes;
    for (int i = 0; i < 1000; ++i)
        indexes.append(i);
    QList<Measured> onMain;
    for (int i : indexes)
        onMain.append(measure(i));
    // The lists are compared position by position, so the results must come back in the order of
    // the indexes, whichever thread finishes first.
    const QList<Measured> onPool = mappedOnThreads(indexes, &measure);
    EXPECT_EQ(onPool, onMain);
    EXPECT_EQ(QApplication::allWidgets().size(), widgets);
    // Guards against a measure that returns one value for everything: seven copies of the text
    // must be higher than one.
    EXPECT_GT(onMain.at(6).unfolded, onMain.at(0).unfolded);
}

} // namespace
