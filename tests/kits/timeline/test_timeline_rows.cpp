/*
 * Checks the small rows of a detail screen, those for comments, likes and dynamics: what they
 * show, where they put it and what a tap on a name reports. A row is filled from a model that has
 * been measured first, because it shows the prepared texts, spans and heights which measuring
 * leaves there. Tests on FixedRowsTest count on 10 points a cluster and compare exact frames,
 * while those on RowsTest use real advances. Several tests fill the same row again and expect
 * nothing of the earlier content to remain. The last one stacks the rows as a screen would and
 * saves a picture.
 */
#include "../../platform/ui/UiScreenTest.h"
#include "TimelineTestSupport.h"
#include "kits/timeline/TimelineTextLayout.h"
#include "kits/timeline/WFMessageBody.h"
#include "kits/timeline/WFReplyBody.h"
#include "kits/timeline/WFTextView.h"
#include "kits/timeline/YMDynamicCell.h"
#include "kits/timeline/YMFavourCell.h"
#include "kits/timeline/YMReplyCell.h"
#include "kits/timeline/YMTextData.h"
#include "records/WXClickModel.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIScrollView.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace TimelineTestSupport;

namespace {

// Models are measured and rows are placed at this one width. A comment measured for another width
// could need more lines than its row has room for.
constexpr float kWidth = 320;

// Comes back already measured, so the prepared texts are there for a row and each comment record
// holds its height.
std::shared_ptr<YMTextData> detailModel(const ListPtr& replies)
{
    auto body = std::make_shared<WFMessageBody>();
    body->setNoClickReply(true);
    body->setPosterReplies(replies);
    auto data = std::make_shared<YMTextData>();
    data->setMessageBody(body);
    data->calculateReplyHeightInDetailWithWidth(kWidth);
    return data;
}

class RowsTest : public UiScreenTest {
protected:
    // A row as a detail screen shows it: full width, the given height.
    template <class Cell>
    Cell* place(Cell* cell, qreal y, qreal height)
    {
        // The frame comes first, so the layout pass at the end and any later filling find the row
        // at its final size.
        cell->setFrame(QRectF(0, y, kWidth, height));
        rootView()->addSubview(cell);
        cell->layoutIfNeeded();
        return cell;
    }
};

// For tests whose expected frames and tap positions are counted at 10 points a cluster.
class FixedRowsTest : public RowsTest {
protected:
    FixedAdvances fixed_;
};

TEST_F(FixedRowsTest, CommentRowsShowTheirTextAndReportNameSpans)
{
    auto data = detailModel(listOf({reply("张三", "", "第一条评论"), reply("王五", "李四", "[em:3:]好的")}));
    // `shown` keeps the emoticon token and `newString` has one space in its place, hence the two
    // spaces after the colon in the second case. `spans` is the addressee's name, at 2 behind
    // "回复".
    struct Case {
        int index;
        QString shown;
        QString newString;
        QList<NSRange> spans;
    };
    const QList<Case> cases = {
        {0, "第一条评论", "第一条评论", {}},
        {1, "回复李四: [em:3:]好的", "回复李四:  好的", {{2, 2}}},
    };
    // One row serves both cases, so the second also shows that filling replaces what the first
    // left.
    auto* cell = place(new YMReplyCell, 0, 80);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        cell->setReplyViewWith(data, c.index, 0);
        ASSERT_EQ(cell->ymTextArray().size(), 1);
        WFTextView* text = cell->ymTextArray().at(0);
        EXPECT_EQ(text->oldString(), c.shown);
        EXPECT_EQ(text->newString(), c.newString);
        EXPECT_EQ(text->colouredRanges(), c.spans);
        // The text starts 36 points in and 41 down and is W − 57 = 263 wide, the width it was
        // measured at; 18 is one line of 13 + 5.
        EXPECT_EQ(text->frame(), QRectF(36, 41, kWidth - 57, 18));
        // Refilling leaves exactly one text view in the row.
        EXPECT_EQ(driver().findAll([cell](UIView* v) { return qobject_cast<WFTextView*>(v) && v->isDescendantOfView(cell); })
                      .size(),
                  1);
    }
    // The row still shows the second comment, the last one the loop filled in.
    EXPECT_EQ(cell->ymTextArray().at(0)->emotionNames(), QStringList{"3"});
    EXPECT_EQ(ScreenDriver::textOf(cell->userNameLbl()), QStringLiteral("王五"));
    EXPECT_FALSE(cell->replyIcon()->isHidden());

    // A name span reaches the block; without a block, and off the spans, nothing happens.
    WFTextView* text = cell->ymTextArray().at(0);
    text->manageGesture(QPointF(25, 5), 1);   // on "李四"
    QStringList names;
    // The first tap came before there was a block and must leave no trace, so of the three taps
    // only the next one adds a name.
    cell->setSelReplyBlock([&names](const std::shared_ptr<WXClickModel>& item) { names.append(item->Name()); });
    text->manageGesture(QPointF(25, 5), 1);
    text->manageGesture(QPointF(75, 5), 1);   // on "好的"
    EXPECT_EQ(names, QStringList{"李四"});
}

TEST_F(RowsTest, ACommentThatFitsAtTheMeasuredWidthShowsAllItsLinesInItsRow)
{
    // A text wider than W − 60 but not wider than W − 57: one line where it was measured.
    const QFont font = TimelineTextLayout::helvetica(13);
    QString fitting;
    // Looks for a text between 260 and 263 points wide: the "m" covers the distance and the "i"
    // sets the last few points. `break` leaves just the inner loop, so the outer one also stops
    // once a text is found.
    for (int wide = 0; wide < 40 && fitting.isEmpty(); ++wide) {
        for (int narrow = 0; narrow < 80; ++narrow) {
            const QString candidate = QString(wide, QLatin1Char('m')) + QString(narrow, QLatin1Char('i'));
            // The first candidate is empty and may have no line to look at; `value(0)` then gives
            // a default one where `at(0)` would fail.
            const qreal width = TimelineTextLayout::layout(candidate, font, {}, 10000).lines().value(0).width;
            if (width > kWidth - 60 && width <= kWidth - 57) {
                fitting = candidate;
                break;
            }
        }
    }
    ASSERT_FALSE(fitting.isEmpty());
    // Makes sure the text can tell the two widths apart: at 260 points it needs two lines, at 263
    // one. Otherwise the checks below would prove nothing.
    ASSERT_EQ(TimelineTextLayout::layout(fitting, font, {}, kWidth - 60).lineCount(), 2);
    auto data = detailModel(listOf({reply("甲", "", fitting)}));
    const auto comment = recordCast<WFReplyBody>(data->replyDataSource()->at(0));
    EXPECT_EQ(comment->height(), 23);
    // 45 is what a comment row has beyond the comment's own height. With one line that is 23 + 45
    // = 68, and a text that wrapped to a second line would need 41 + 36 = 77.
    auto* cell = place(new YMReplyCell, 0, comment->height() + 45);
    cell->setReplyViewWith(data, 0, 0);
    WFTextView* text = cell->ymTextArray().at(0);
    EXPECT_EQ(text->getTextLines(), 1);
    EXPECT_LE(text->frame().bottom(), cell->frame().height());
}

TEST_F(FixedRowsTest, LikesStripsAreFortyPointsAnAvatar)
{
    auto* cell = place(new YMFavourCell, 0, 45);
    struct Case {
        int likers;
        qreal width;
    };
    // Avatars are 30 wide and 40 apart, so the content ends with the last one: eight of them reach
    // 7 × 40 + 30 = 310.
    for (const Case& c : QList<Case>{{1, 30}, {8, 310}}) {
        SCOPED_TRACE(c.likers);
        auto briefing = std::make_shared<YMTextData>();
        auto likers = ZQRecord::newList();
        for (int i = 0; i < c.likers; ++i)
            likers->append(recordVariant(person(QString::number(i), QStringLiteral("人%1").arg(i))));
        briefing->setFavourArray(likers);
        cell->setBriefingFavourViewWith(briefing);
        // The strip is filled again on every pass, so the count also shows that the avatars of the
        // pass before are gone.
        EXPECT_EQ(cell->scrollView()->subviews().size(), c.likers);
        EXPECT_EQ(cell->scrollView()->contentSize().width(), c.width);
        EXPECT_EQ(cell->scrollView()->subviews().last()->frame(), QRectF(40 * (c.likers - 1), 8, 30, 30));
    }
    auto empty = std::make_shared<YMTextData>();
    empty->setFavourArray(ZQRecord::newList());
    cell->setBriefingFavourViewWith(empty);
    EXPECT_TRUE(cell->scrollView()->subviews().isEmpty());
    // An empty list takes the avatars away but leaves the content width at the 310 of the eight
    // likers before it.
    EXPECT_EQ(cell->scrollView()->contentSize().width(), 310);
}

TEST_F(FixedRowsTest, DynamicsShowTheirIconCentredTextAndReportSpans)
{
    struct IconCase {
        QString code;
        QString icon;
    };
    // 0 and 10 share one icon, 11 and −1 share another, and 4 has an icon with its own number.
    const QList<IconCase> icons = {{"0", "list_img_130"}, {"10", "list_img_130"}, {"11", "list_img_134"},
                                   {"-1", "list_img_134"}, {"4", "dt_img_4"}};
    for (const IconCase& c : icons) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(YMDynamicCell::iconNameForCode(c.code.toInt()), c.icon);
    }

    auto name = person("c1", "华东客户");
    name->setContent(QStringLiteral("的跟进记录已更新"));
    auto body = std::make_shared<WFMessageBody>();
    body->setDynamicType(QStringLiteral("11"));
    body->setPosterShortDate(QStringLiteral("10:30"));
    body->setPosterDynamics(listOf({name}));
    auto data = std::make_shared<YMTextData>();
    data->setMessageBody(body);
    // Calculating returns the height, and the row reads the stored one, so it has to be set as
    // well. Twelve characters are 120 points here, a single line of 19.
    data->setDynamicHeight(data->calculateDynamicHeightWithWidth(kWidth));
    EXPECT_FLOAT_EQ(data->dynamicHeight(), 19);

    // A row is 4 points higher than its text but at least 44: 30 gives 44 and 80 gives 84. The
    // rail is the row less 6 points, 38 and 78.
    struct GeometryCase {
        float textHeight;
        qreal rowHeight;
        qreal rail;
    };
    for (const GeometryCase& g : QList<GeometryCase>{{30, 44, 38}, {80, 84, 78}}) {
        SCOPED_TRACE(g.textHeight);
        // Puts a chosen height in place of the measured one, so both a text below the minimum row
        // height and one above it are tried.
        data->setDynamicHeight(g.textHeight);
        auto* cell = new YMDynamicCell;
        cell->setFrame(QRectF(0, 0, kWidth, g.rowHeight));
        // This row is filled before it is laid out, so the content view is given its size by hand
        // first.
        cell->contentView()->setFrame(QRectF(0, 0, kWidth, g.rowHeight));
        cell->setDynamicViewWith(data);
        rootView()->addSubview(cell);
        cell->layoutIfNeeded();
        UIView* text = cell->contentView()->viewWithTag(YMDynamicCell::kTextTag);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->frame().height(), g.textHeight);
        // The row keeps half a point under its content for the separator.
        const qreal content = cell->contentView()->bounds().height();
        EXPECT_NEAR(content, g.rowHeight, 0.5);
        EXPECT_EQ(text->center().y(), content / 2);
        EXPECT_EQ(cell->listIcon()->center().y(), content / 2);
        EXPECT_EQ(cell->listDate()->center().y(), content / 2);
        EXPECT_NEAR(cell->listLine()->frame().height(), g.rail, 0.5);
        EXPECT_EQ(cell->listLine()->frame().height(), content - 6);
        EXPECT_EQ(cell->listIcon()->image().name(), QStringLiteral("list_img_134"));
        delete cell;
    }

    auto* cell = place(new YMDynamicCell, 0, 44);
    // The loop left 80 here; the measured height has to be back before the row is filled for the
    // taps.
    data->setDynamicHeight(19);
    cell->setDynamicViewWith(data);
    cell->layoutIfNeeded();
    QStringList tapped;
    cell->setSelDynamicBlock([&tapped](const std::shared_ptr<WXClickModel>& item) { tapped.append(item->ID()); });
    auto* text = qobject_cast<WFTextView*>(cell->contentView()->viewWithTag(YMDynamicCell::kTextTag));
    ASSERT_TRUE(text);
    text->manageGesture(QPointF(15, 5), 1);    // on the customer's name
    text->manageGesture(QPointF(75, 5), 1);    // on the plain text after it
    // The name covers the first 40 points, so the tap at 15 reports its ID, and the one at 75 is
    // on the content, which is no span.
    EXPECT_EQ(tapped, QStringList{"c1"});
    // Refilling replaces the text view.
    cell->setDynamicViewWith(data);
    const auto views = cell->contentView()->subviews();
    // A lookup by tag gives a single view and would hide a leftover one, so the views with that
    // tag are counted.
    EXPECT_EQ(std::count_if(views.cbegin(), views.cend(),
                            [](UIView* v) { return v->tag() == YMDynamicCell::kTextTag; }),
              1);
}

TEST_F(RowsTest, ADynamicRowsOwnAlertComesAMomentLater)
{
    auto* cell = place(new YMDynamicCell, 20, 44);
    cell->clickMyself(QStringLiteral("已更新"));
    // No events have run since the call, so an alert shown at once would be caught here.
    EXPECT_FALSE(driver().topAlert());
    ASSERT_TRUE(ScreenDriver::pumpUntil([this] { return driver().topAlert() != nullptr; }));
    EXPECT_EQ(driver().alertTitle(), QStringLiteral("已更新"));
    EXPECT_EQ(driver().alertButtons(), QStringList{"好的"});
    EXPECT_TRUE(driver().answerAlert(QStringLiteral("好的")));
}

TEST_F(RowsTest, TheSmallRowsAsADetailScreenStacksThem)
{
    auto replies = listOf({reply("张三", "", "方案已发送[em:7:]"), reply("李四", "张三", "收到，明天回复 13812345678")});
    // A third comment without text is measured along with the others, but the loop below places
    // the first two only.
    replies->append(recordVariant(reply("王五", "", "")));
    auto likers = ZQRecord::newList();
    for (int i = 0; i < 9; ++i)
        likers->append(recordVariant(person(QString::number(i), QStringLiteral("人%1").arg(i))));
    auto body = std::make_shared<WFMessageBody>();
    body->setPosterFavour(likers);
    body->setDynamicType(QStringLiteral("3"));
    body->setPosterShortDate(QStringLiteral("09:30"));
    auto customer = person("c1", "华东贸易");
    customer->setContent(QStringLiteral("的商机进入了谈判阶段，预计金额五十万元，负责人王五"));
    body->setPosterDynamics(listOf({customer}));
    body->setPosterReplies(replies);
    body->setNoClickReply(true);
    auto data = std::make_shared<YMTextData>();
    data->setMessageBody(body);
    // Both measures have to come before the rows: a comment row takes its height from the comment
    // record, the dynamic row from the value stored on the model.
    data->calculateReplyHeightInDetailWithWidth(kWidth);
    data->setDynamicHeight(data->calculateDynamicHeightWithWidth(kWidth));

    qreal y = 20;
    auto* likes = place(new YMFavourCell, y, 45);
    likes->setFavourViewWith(data);
    y += 45;
    for (int k = 0; k < 2; ++k) {
        const auto comment = recordCast<WFReplyBody>(replies->at(k));
        auto* row = place(new YMReplyCell, y, comment->height() + 45);
        row->setReplyViewWith(data, k, 0);
        row->replyIcon()->setHidden(k > 0);
        ASSERT_EQ(row->ymTextArray().size(), 1);
        // The text has to end inside its row, or it would run into the row stacked below.
        EXPECT_LE(row->ymTextArray().at(0)->frame().bottom(), row->frame().height());
        y += comment->height() + 45;
    }
    auto* dynamic = new YMDynamicCell;
    // Same rule as in the table above: the text plus 4 points, but never below 44, so texts up to
    // 40 points share the smallest row.
    const qreal height = qMax<qreal>(44, data->dynamicHeight() + 4);
    dynamic->setFrame(QRectF(0, y, kWidth, height));
    dynamic->contentView()->setFrame(QRectF(0, 0, kWidth, height));
    dynamic->setDynamicViewWith(data);
    rootView()->addSubview(dynamic);
    dynamic->layoutIfNeeded();
    // Gives the event loop time to lay out and paint the new rows before the picture is taken. The
    // picture itself is not compared with anything here.
    ScreenDriver::pump(50);
    ScreenDriver::screenshot(QStringLiteral("timeline_small_rows.png"));
}

} // namespace
