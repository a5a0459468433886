// The briefing feed's parts on their own: period keys, row heights, page
// preparation, the text blocks, the visible-range row, the counter rows, the
// fold footer and the card's layout.
#include "CrmTest.h"
#include "briefing/BriefingListController.h"
#include "briefing/SizeUtil.h"
#include "briefing/ZQBriefingDataView.h"
#include "briefing/ZQBriefingListResultModel.h"
#include "briefing/ZQBriefingPlanView.h"
#include "briefing/ZQBriefingVisibleRangeView.h"
#include "briefing/ZQSelectDateView.h"
#include "briefing/ZQTheBriefingCell.h"
#include "kits/briefingviews/LaunchedView.h"
#include "kits/timeline/WFReplyBody.h"
#include "kits/timeline/YMButton.h"
#include "records/WXClickModel.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQRecordMapper.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIScrollView.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Adds nothing to CrmTest but a suite name of its own.
class BriefingViews : public CrmTest {};

// Builds a record through the same kind of mapping from key and value as a service reply, so a key
// left out of the JSON is a field the service did not send.
std::shared_ptr<ZQBriefingListResultModel> briefingRecord(const QJsonObject& json)
{
    return ZQRecordMapper::recordFromKeyValues<ZQBriefingListResultModel>(json.toVariantMap());
}

// A reader list with IDs made from the position: p0, p1 and so on. The list holds variants, so
// each record is wrapped before it is added.
ListPtr personList(const QStringList& names)
{
    auto list = ZQRecord::newList();
    for (int i = 0; i < names.size(); ++i) {
        auto person = std::make_shared<ZQPersonModel>();
        person->setID(QStringLiteral("p%1").arg(i));
        person->setName(names.at(i));
        list->append(recordVariant(person));
    }
    return list;
}

// A text that measures `lines` lines of the blocks' font.
QString textOfLines(int lines)
{
    // Short lines joined by line breaks, so the number of lines comes from the breaks and not from
    // wrapping at some width. There is no break after the last line.
    QStringList parts;
    for (int i = 0; i < lines; ++i)
        parts.append(QStringLiteral("第%1行").arg(i + 1));
    return parts.join(QLatin1Char('\n'));
}

TEST_F(BriefingViews, LabelsBecomeTheFirstDayOfTheirPeriod)
{
    struct Case {
        QString label;
        QString kind;
        // No value means that the label and kind give no period key.
        std::optional<QString> key;
    };
    // Padded and unpadded days give the same key, a week counts from its first date, and a month
    // or year is filled up to its first day. A label that can't be read gives no key, and neither
    // does a good label with an unknown kind such as "quarter".
    const QList<Case> cases = {{"2016-3-7", "day", "2016-03-07"},
                               {"2016-03-07", "day", "2016-03-07"},
                               {"2016.03.07-2016.03.13", "week", "2016-03-07"},
                               {"2016.3", "month", "2016-03-01"},
                               {"2016.12", "month", "2016-12-01"},
                               {"2016年", "year", "2016-01-01"},
                               {"第三周", "day", std::nullopt},
                               {"第三周", "week", std::nullopt},
                               {"2016.3", "quarter", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.label + QLatin1Char(' ') + c.kind).toStdString());
        EXPECT_EQ(BriefingListController::formatDate(c.label, c.kind), c.key);
    }
    // The two functions map between a kind's number and its name. Unknown input falls back to the
    // day on either side: 7 gives "day" and "quarter" gives 0.
    EXPECT_EQ(SizeUtil::setBriefingType(2), QStringLiteral("month"));
    EXPECT_EQ(SizeUtil::setBriefingType(7), QStringLiteral("day"));
    EXPECT_EQ(SizeUtil::setBriefingTypeStr(QStringLiteral("year")), 3);
    EXPECT_EQ(SizeUtil::setBriefingTypeStr(QStringLiteral("quarter")), 0);
}

TEST_F(BriefingViews, TextBlocksAddTheirRoomToTheRowByFoldState)
{
    // A text's measured height, its fold state, and the room the row must keep for it.
    struct Case {
        float measured;
        bool unfolded;
        float room;
    };
    // Up to 70 points a text needs no fold button: it takes its own height, but at least 35,
    // whatever the fold state. Above 70 it takes 70 when folded or its full height when unfolded,
    // plus 26. So 70 stays 70, while 71 folded is 70 + 26 = 96 and 120 unfolded is 146.
    const QList<Case> cases = {{120, false, 96}, {120, true, 146}, {50, false, 50}, {50, true, 50},
                               {20, false, 35}, {70, false, 70}, {71, false, 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measured);
        EXPECT_FLOAT_EQ(BriefingListController::textBlockRoom(c.measured, c.unfolded), c.room);
    }
    // Two short texts, no likes, no comments: 60 + 35 + 44 + 35 + 261 + 33 + 10.
    auto row = briefingRecord({{"ID", "b1"}, {"Intro", "短"}, {"WorkPlan", "短"}});
    EXPECT_DOUBLE_EQ(BriefingListController::rowHeightOf(*row), 478);
    row->setFavourHeight(20);
    row->setReplyHeight(40);
    // Both heights are added as they are, with 8 points more on top: 478 + 20 + 8 + 40 = 546.
    EXPECT_DOUBLE_EQ(BriefingListController::rowHeightOf(*row), 478 + 20 + 8 + 40);
}

TEST_F(BriefingViews, PreparingAPageBuildsCommentsAndLikersAndNormalisesTheLikeFlag)
{
    // One record with the shapes a page can hold: a plain comment, a comment that answers someone
    // through ToUser, and a liker.
    auto a = briefingRecord(QJsonObject{
        {"ID", "b1"},
        {"IsFavour", "1"},
        {"Comment", QJsonArray{QJsonObject{{"ID", "c1"}, {"Content", "好"}, {"Time", "t1"},
                                           {"OwnerID", QJsonObject{{"ID", "u1"}, {"Name", "甲"}, {"Avatar", "a1"}}}},
                               QJsonObject{{"ID", "c2"}, {"Content", "同意"}, {"Time", "t2"},
                                           {"OwnerID", QJsonObject{{"ID", "u2"}, {"Name", "乙"}}},
                                           {"ToUser", QJsonObject{{"ID", "u1"}, {"Name", "甲"}, {"Avatar", "a1"}}}}}},
        {"Like", QJsonArray{QJsonObject{{"ID", "u3"}, {"Name", "丙"}, {"Avatar", "a3"}}}}});
    // Only an exact "1" counts as liked. "yes" here and the absent flag of the next record both
    // end as "0".
    auto b = briefingRecord({{"ID", "b2"}, {"IsFavour", "yes"}});
    auto c = briefingRecord({{"ID", "b3"}});
    BriefingListController feed;
    const auto page = feed.changeData({a, b, c});
    ASSERT_EQ(page.size(), 3);
    // The flags are read from the records passed in, not from the returned page, so the
    // preparation works on the records themselves.
    EXPECT_EQ(a->IsFavour(), QStringLiteral("1"));
    EXPECT_EQ(b->IsFavour(), QStringLiteral("0"));
    EXPECT_EQ(c->IsFavour(), QStringLiteral("0"));
    ASSERT_EQ(a->replyDataSource()->size(), 2);
    const auto plain = recordCast<WFReplyBody>(a->replyDataSource()->at(0));
    // Two IDs to keep apart: messageID is the comment's own, while replyID is that of the person
    // who wrote it.
    EXPECT_EQ(plain->messageID(), QStringLiteral("c1"));
    EXPECT_EQ(plain->replyID(), QStringLiteral("u1"));
    EXPECT_EQ(plain->replyUser(), QStringLiteral("甲"));
    EXPECT_EQ(plain->replyUserImage(), QStringLiteral("a1"));
    // Without a ToUser the answered person stays empty, which is how a plain comment differs from
    // an answer.
    EXPECT_EQ(plain->repliedUser(), QString());
    EXPECT_EQ(plain->replyInfo(), QStringLiteral("好"));
    EXPECT_EQ(plain->replyDate(), QStringLiteral("t1"));
    const auto answer = recordCast<WFReplyBody>(a->replyDataSource()->at(1));
    EXPECT_EQ(answer->repliedUserID(), QStringLiteral("u1"));
    EXPECT_EQ(answer->repliedUser(), QStringLiteral("甲"));
    EXPECT_EQ(answer->repliedUserImage(), QStringLiteral("a1"));
    ASSERT_EQ(a->favourArray()->size(), 1);
    const auto liker = recordCast<WXClickModel>(a->favourArray()->first());
    EXPECT_EQ(liker->ID(), QStringLiteral("u3"));
    EXPECT_EQ(liker->Name(), QStringLiteral("丙"));
    EXPECT_EQ(liker->imagePath(), QStringLiteral("a3"));
    // The heights are measured during preparation, so a row's height can be worked out before a
    // card has been built for it.
    EXPECT_GT(a->replyHeight(), 0);
    EXPECT_GT(a->favourHeight(), 0);
    // A record without comments or likes still gets its lists, only empty, so they can be used
    // without a null check after preparation.
    EXPECT_TRUE(b->replyDataSource()->isEmpty());
    EXPECT_TRUE(b->favourArray()->isEmpty());
    EXPECT_FLOAT_EQ(b->replyHeight(), 0);
}

TEST_F(BriefingViews, TextBlocksTitleColourFoldAndSizeThemselves)
{
    ZQBriefingPlanView block(QRectF(15, 60, Style::kScreenWidth - 30, 70));
    // The first argument picks the block and the second the kind of period: plan and week give
    // 下周计划, summary and year 今年总结. The third is the body text, not the title.
    block.setViewBrienfingPlanType(1, 1, QStringLiteral("计划"));
    EXPECT_EQ(block.label()->text(), QStringLiteral("下周计划"));
    EXPECT_EQ(block.lineColorView()->backgroundColor(), Style::colorFromHex(QStringLiteral("#cbe678")));
    block.setViewBrienfingPlanType(0, 3, QStringLiteral("总结"));
    EXPECT_EQ(block.label()->text(), QStringLiteral("今年总结"));
    EXPECT_EQ(block.lineColorView()->backgroundColor(), Style::rgba(70, 221, 255));
    // Kinds end at 3. With 4 the title becomes empty, and the one set by the fill before doesn't
    // remain.
    block.setViewBrienfingPlanType(0, 4, QStringLiteral("总结"));
    EXPECT_EQ(block.label()->text(), QString());

    struct Case {
        QString text;
        bool foldable;
        bool launched;
        QString shown;
        double textHeight;
        double blockHeight;
        QString button; // "" hidden
    };
    const QString longText = textOfLines(8);
    // Measured as the block does it: 13-point font, the block's width less 57, and a height of
    // 10000 so that nothing is cut off.
    const double longHeight = SizeUtil::getTheSizeWithString(longText, Style::systemFont(13),
                                                             QSizeF(Style::kScreenWidth - 30 - 57, 10000))
                                  .height();
    // The folding cases below make sense only if the text is taller than the 70 points a folded
    // block shows.
    ASSERT_GT(longHeight, 70);
    // A block adds 36 points to its text, or 61 when the fold button shows. So an empty text gives
    // 35 + 36 = 71 and a folded long one 70 + 61 = 131. Three spaces are not empty and get no
    // placeholder. A long text that may not fold is shown whole, without the button.
    const QList<Case> cases = {
        {"", true, false, "未填写。", 35, 71, ""},
        {"   ", true, false, "   ", 35, 71, ""},
        {longText, true, false, longText, 70, 131, "展开"},
        {longText, true, true, longText, longHeight, longHeight + 61, "回收"},
        {longText, false, false, longText, longHeight, longHeight + 36, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.text.left(6) + QString::number(c.foldable) + QString::number(c.launched)).toStdString());
        ZQBriefingPlanView shown(QRectF(15, 60, Style::kScreenWidth - 30, 70));
        // Both flags have to be set before the fill, as the fill is what sizes the text and
        // chooses the button's caption.
        shown.isShowLaunchBtn = c.foldable;
        shown.isLaunched = c.launched;
        shown.setViewBrienfingPlanType(0, 0, c.text);
        EXPECT_EQ(shown.iTitleLabel()->text(), c.shown);
        EXPECT_DOUBLE_EQ(shown.iTitleLabel()->frame().height(), c.textHeight);
        EXPECT_DOUBLE_EQ(shown.frame().height(), c.blockHeight);
        EXPECT_EQ(shown.iLaunchedBtn()->isHidden(), c.button.isEmpty());
        EXPECT_EQ(shown.lineNexHorView()->isHidden(), c.button.isEmpty());
        if (!c.button.isEmpty()) {
            EXPECT_EQ(shown.iLaunchedBtn()->currentTitle(), c.button);
        }
    }
    // The fold button reports the new state; the text waits for the next fill.
    ZQBriefingPlanView folding(QRectF(15, 60, Style::kScreenWidth - 30, 70));
    folding.isShowLaunchBtn = true;
    folding.setViewBrienfingPlanType(0, 0, longText);
    QList<bool> reported;
    // Two taps on the button report the state turning on and off again. The owner is told and has
    // to fill the block anew for the height to change.
    folding.backRelodate = [&](bool launched) { reported.append(launched); };
    folding.iLaunchedBtn()->sendActionsForControlEvents(UIControl::TouchUpInside);
    folding.iLaunchedBtn()->sendActionsForControlEvents(UIControl::TouchUpInside);
    EXPECT_EQ(reported, QList<bool>({true, false}));
    EXPECT_DOUBLE_EQ(folding.iTitleLabel()->frame().height(), 70);
}

TEST_F(BriefingViews, TheVisibleRangeNamesEachReaderAndRefillsCleanly)
{
    ZQBriefingVisibleRangeView range(QRectF(15, 0, 200, 28));
    range.setData(personList({QStringLiteral("甲"), QStringLiteral("乙乙"), QStringLiteral("丙")}));
    const QList<UIButton*> names = range.nameButtons();
    ASSERT_EQ(names.size(), 3);
    int separators = 0;
    // The separators are plain labels among the scrolled views, so they are found by type and
    // text. Three names need two of them.
    for (UIView* child : range.iScrollView()->subviews())
        if (auto* label = qobject_cast<UILabel*>(child); label && label->text() == QStringLiteral("、"))
            ++separators;
    EXPECT_EQ(separators, 2);
    // The 7 points between two names are the room of the separator.
    EXPECT_DOUBLE_EQ(names.at(1)->frame().left(), names.at(0)->frame().right() + 7);
    QList<qint64> tapped;
    range.selectBtn = [&](qint64 position) { tapped.append(position); };
    names.at(1)->sendActionsForControlEvents(UIControl::TouchUpInside);
    // The handler is given the position in the list, counted from 0, so the second name reports 1.
    EXPECT_EQ(tapped, QList<qint64>({1}));
    EXPECT_DOUBLE_EQ(range.imageView()->center().y(), 14);

    // A second fill with fewer readers. The first fill's buttons and separators must be gone, as
    // leftovers would lie over the new name and could still be tapped.
    range.setData(personList({QStringLiteral("丁")}));
    ASSERT_EQ(range.nameButtons().size(), 1);
    EXPECT_EQ(range.nameButtons().first()->currentTitle(), QStringLiteral("丁"));
    int leftLabels = 0;
    for (UIView* child : range.iScrollView()->subviews())
        if (qobject_cast<UILabel*>(child))
            ++leftLabels;
    EXPECT_EQ(leftLabels, 0);
    // The scrolled width is one name and 5 points, so nothing of the wider first fill is counted
    // in it.
    EXPECT_DOUBLE_EQ(range.iScrollView()->contentSize().width(), range.nameButtons().first()->frame().width() + 5);
}

TEST_F(BriefingViews, CounterRowsTagTheirCountersAndGreyExactZeros)
{
    // With an empty caption list the block uses the captions of its group, which is four counters
    // for group 2.
    ZQBriefingDataView row(QRectF(0, 0, 290, 45), 2, {});
    const QList<ZQBrienfingSummaryView*> counters = row.counters();
    ASSERT_EQ(counters.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(counters.at(i)->tag(), 30 + i);
    // Grey depends on the exact text "0", not on the value: "0.00" keeps the normal colour
    // although it is zero as well.
    row.setDataView({QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral("5"), QStringLiteral("0")}, {});
    EXPECT_EQ(counters.at(0)->numberLabel()->textColor(), Style::grayColor());
    EXPECT_EQ(counters.at(1)->numberLabel()->textColor(), Style::colorFromHex(QStringLiteral("#1cbf9b")));
    EXPECT_EQ(counters.at(2)->numberLabel()->text(), QStringLiteral("5"));
    QStringList tapped;
    row.selectAggregationType = [&](const QString& caption) { tapped.append(caption); };
    // The last counter shows a grey zero and still answers a tap with its caption.
    counters.at(3)->sendActionsForControlEvents(UIControl::TouchUpInside);
    EXPECT_EQ(tapped, QStringList({QStringLiteral("输单生意")}));
    ZQBriefingDataView money(QRectF(0, 0, 290, 45), 0, {});
    // The money group follows the same rule for grey, but its other numbers are dark and not
    // green.
    money.setDataView({QStringLiteral("12.00"), QStringLiteral("0")}, {});
    EXPECT_EQ(money.counters().at(0)->numberLabel()->textColor(), Style::colorFromHex(QStringLiteral("#231815")));
    EXPECT_EQ(money.counters().at(1)->numberLabel()->textColor(), Style::grayColor());

    LaunchedView footer(QRectF(0, 0, 100, 30));
    EXPECT_EQ(footer.textLabel()->text(), QStringLiteral("展开"));
    // The caption ends at 4 + 14.67 = 18.67 and the arrow starts 2 points lower, at 20.67. The
    // arrow is 20 wide and starts at 40, which centres it in the 100 points.
    EXPECT_EQ(footer.textLabel()->frame(), QRectF(0, 4, 100, 44.0 / 3));
    EXPECT_EQ(footer.arrowView()->frame(), QRectF(40, 44.0 / 3 + 6, 20, 22.0 / 3));

    ZQSelectDateView bar;
    struct Step {
        qint64 kind;
        QString back;
        QString forward;
    };
    // The same bar takes each kind in turn. The unknown kind 9 comes right after the year, so its
    // day captions can't be left over from an earlier step.
    for (const Step& s : QList<Step>{{0, "前一天", "后一天"}, {1, "前一周", "后一周"}, {2, "前一月", "后一月"},
                                     {3, "前一年", "后一年"}, {9, "前一天", "后一天"}}) {
        bar.setBtnText(s.kind);
        EXPECT_EQ(bar.iBrforDayBtn()->currentTitle(), s.back);
        EXPECT_EQ(bar.iAfterDayBtn()->currentTitle(), s.forward);
    }
}

TEST_F(BriefingViews, TheCardShowsItsButtonsByRightAndLaysOutLikesAndComments)
{
    struct Case {
        // No value means that the key is left out of the JSON, which must hide the buttons just as
        // "0" does.
        std::optional<QString> canDel;
        bool shown;
    };
    for (const Case& c : QList<Case>{{"1", true}, {"0", false}, {std::nullopt, false}, {"2", false}}) {
        SCOPED_TRACE(c.canDel.value_or("absent").toStdString());
        QJsonObject json{{"ID", "b1"}};
        if (c.canDel)
            json.insert("CanDel", *c.canDel);
        ZQTheBriefingCell card;
        card.cellForDataDetailSource(briefingRecord(json));
        EXPECT_EQ(card.iEditBtn()->isHidden(), !c.shown);
        EXPECT_EQ(card.iDeleteBtn()->isHidden(), !c.shown);
    }

    BriefingListController feed;
    // Rows for cellForDataSource() go through changeData() first, which gives them the lists and
    // heights the card lays out.
    auto bare = feed.changeData({briefingRecord({{"ID", "b2"}})}).first();
    ZQTheBriefingCell card;
    card.cellForDataSource(bare);
    const double buttonBottom = card.replyBtn()->frame().bottom();
    // With no likes and no comments the card ends 20 points below its buttons, and the two small
    // pictures shrink to nothing.
    EXPECT_DOUBLE_EQ(card.cardHeight(), buttonBottom + 20);
    EXPECT_EQ(card.favourImage()->frame().size(), QSizeF(0, 0));
    EXPECT_EQ(card.replyImage()->frame().size(), QSizeF(0, 0));

    // Builds one comment whose person IDs come from its own: "2" is written by a2 and answers t2.
    // Without a name to answer, ToUser is left out.
    const auto comment = [](const QString& id, const QString& author, const std::optional<QString>& answered) {
        QJsonObject json{{"ID", id}, {"Content", "内容"}, {"OwnerID", QJsonObject{{"ID", "a" + id}, {"Name", author}}}};
        if (answered)
            json.insert("ToUser", QJsonObject{{"ID", "t" + id}, {"Name", *answered}});
        return json;
    };
    auto talked = feed.changeData({briefingRecord(
        {{"ID", "b3"}, {"Comment", QJsonArray{comment("1", "张三", std::nullopt), comment("2", "李四", "张三")}}})})
                      .first();
    card.cellForDataSource(talked);
    ASSERT_EQ(card.ymTextArray().size(), 2);
    EXPECT_DOUBLE_EQ(card.ymTextArray().first()->frame().top(), buttonBottom + 10);
    EXPECT_EQ(card.ymTextArray().at(0)->oldString(), QStringLiteral("张三: 内容"));
    EXPECT_EQ(card.ymTextArray().at(1)->oldString(), QStringLiteral("李四回复张三: 内容"));
    // One marked name for the author, and a second for the person answered.
    EXPECT_EQ(card.ymTextArray().at(0)->attributedData()->size(), 1);
    EXPECT_EQ(card.ymTextArray().at(1)->attributedData()->size(), 2);
    EXPECT_NE(card.replyImage()->frame().size(), QSizeF(0, 0));
    // The same card is filled again with a shorter row, as happens when the table reuses it. One
    // comment line may remain of the two before.
    auto fewer = feed.changeData({briefingRecord({{"ID", "b4"}, {"Comment", QJsonArray{comment("3", "王五", std::nullopt)}}})})
                     .first();
    card.cellForDataSource(fewer);
    ASSERT_EQ(card.ymTextArray().size(), 1);
    // The likes line and one comment: the earlier lines are hidden at once
    // and gone at the loop's next turn.
    const auto linesOf = [&card](bool shownOnly) {
        // Counts the text lines by type, with or without the hidden ones, so that hiding and
        // deleting can be checked apart.
        int lines = 0;
        for (UIView* child : card.contentView()->subviews())
            if (qobject_cast<WFTextView*>(child) && !(shownOnly && child->isHidden()))
                ++lines;
        return lines;
    };
    EXPECT_EQ(linesOf(true), 2);
    // Qt deletes objects given to deleteLater() when their DeferredDelete event is handled.
    // Sending those events here does it at once, without running the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(linesOf(false), 2);
}

// The comment lines' heights come from the feed's measure of their texts:
// each line is exactly as tall as its laid-out text, the lines stand 5
// points apart, and they add up to the row's measured comment height.
TEST_F(BriefingViews, ACardsCommentLinesAreAsTallAsTheirLaidOutTexts)
{
    const QString wrapping = QStringLiteral("客户回访顺利，下周二再去现场确认二期方案和报价，").repeated(4);
    struct Case {
        const char* name;
        QString content;
        std::optional<QString> answered;
    };
    // Texts whose height is easy to get wrong: wrapping, an empty line in the middle, emoticon
    // codes that may be drawn at another size than their letters, links, an answer's longer name
    // part, and no text at all.
    const QList<Case> cases = {
        {"one word", QStringLiteral("好"), std::nullopt},
        {"wrapping", wrapping, std::nullopt},
        {"line breaks", QStringLiteral("第一行\n第二行\n\n第四行"), std::nullopt},
        {"emoticons", QStringLiteral("[em:1:][em:2:]不错[em:3:]").repeated(6), std::nullopt},
        {"phone and link", QStringLiteral("电话13812345678，资料见 http://crm.example.com/b?id=7 ").repeated(3), std::nullopt},
        {"an answer", wrapping, QStringLiteral("张三")},
        {"empty", QString(), std::nullopt},
    };
    QJsonArray comments;
    for (int i = 0; i < cases.size(); ++i) {
        QJsonObject json{{"ID", QStringLiteral("c%1").arg(i)},
                         {"Content", cases.at(i).content},
                         {"OwnerID", QJsonObject{{"ID", QStringLiteral("a%1").arg(i)}, {"Name", "李四"}}}};
        if (cases.at(i).answered)
            json.insert("ToUser", QJsonObject{{"ID", "t"}, {"Name", *cases.at(i).answered}});
        comments.append(json);
    }
    BriefingListController feed;
    // The row is measured here, before a card exists. The comparisons below hold those measured
    // heights against what the card lays out.
    const auto row = feed.changeData({briefingRecord({{"ID", "b1"}, {"Comment", comments}})}).first();
    ZQTheBriefingCell card;
    card.cellForDataSource(row);
    ASSERT_EQ(card.ymTextArray().size(), cases.size());
    double sum = 0;
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases.at(i).name);
        const WFTextView* line = card.ymTextArray().at(i);
        EXPECT_DOUBLE_EQ(line->frame().height(), double(line->getTextHeight()));
        if (i > 0) {
            EXPECT_DOUBLE_EQ(line->frame().top(), card.ymTextArray().at(i - 1)->frame().bottom() + 5);
        }
        // The gap of 5 is counted after the last line too, so seven lines carry 35 points of gaps
        // and the sum can equal the row's comment height.
        sum += line->frame().height() + 5;
    }
    EXPECT_GT(card.ymTextArray().at(1)->frame().height(), card.ymTextArray().at(0)->frame().height());
    EXPECT_DOUBLE_EQ(sum, double(row->replyHeight()));
    // Below comments the card ends 15 points after the last line, where a card without any leaves
    // 20 under its buttons.
    EXPECT_DOUBLE_EQ(card.cardHeight(), card.ymTextArray().last()->frame().bottom() + 15);
}

// A line whose texts or width are not those the feed measured is laid out
// for its height: measured at another width, prepared texts replaced after
// the measure, a comment added without a new measure.
TEST_F(BriefingViews, ACardLaysOutTheCommentLinesItsRowDidNotMeasureAsShown)
{
    const QString wrapping = QStringLiteral("客户回访顺利，下周二再去现场确认二期方案和报价，").repeated(3);
    const auto comment = [](const QString& id, const QString& text) {
        return QJsonObject{{"ID", id}, {"Content", text}, {"OwnerID", QJsonObject{{"ID", "a" + id}, {"Name", "李四"}}}};
    };
    // One short and one wrapping comment, so a height used for the wrong line can't match by
    // chance.
    const QJsonArray comments{comment("1", "好"), comment("2", wrapping)};
    struct Case {
        const char* name;
        // Run after changeData() has measured the row and before the card is filled, which is what
        // makes the measure out of date.
        std::function<void(ZQBriefingListResultModel&)> change;
    };
    const QList<Case> cases = {
        {"measured at another width", [](ZQBriefingListResultModel& row) { row.measureFeedReplies(200); }},
        {"prepared texts replaced",
         [&wrapping](ZQBriefingListResultModel& row) {
             // The two texts trade places: the short line gets the long text and the other way
             // round. Heights kept by position would then cut off the first line and leave the
             // second too tall.
             row.setCompletionReplySource(
                 std::make_shared<QVariantList>(QVariantList{QStringLiteral("李四: ") + wrapping, QStringLiteral("李四: 好")}));
         }},
        {"a comment added",
         [&](ZQBriefingListResultModel& row) {
             // The comment and its prepared text are added to both lists, which have to stay
             // equally long, as the entries belong together by position.
             auto added = std::make_shared<WFReplyBody>();
             added->setReplyUser(QStringLiteral("王五"));
             added->setReplyInfo(wrapping);
             row.replyDataSource()->append(recordVariant(added));
             row.completionReplySource()->append(QStringLiteral("王五: ") + wrapping);
         }},
    };
    BriefingListController feed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh row for each case, so that one case's change doesn't reach the next.
        const auto row = feed.changeData({briefingRecord({{"ID", "b1"}, {"Comment", comments}})}).first();
        c.change(*row);
        ZQTheBriefingCell card;
        card.cellForDataSource(row);
        ASSERT_GE(card.ymTextArray().size(), 2);
        for (const WFTextView* line : card.ymTextArray()) {
            SCOPED_TRACE(line->newString().toStdString());
            // Checked first, because a line never laid out could have height 0 on both sides of
            // the next comparison.
            EXPECT_GT(line->frame().height(), 0);
            EXPECT_DOUBLE_EQ(line->frame().height(), double(line->getTextHeight()));
        }
    }
}

} // namespace
