// A page of the briefing feed: 10 briefings with 30 comments and 20 likes
// each, prepared as the feed prepares a page (comment and liker lists,
// their heights) and each filled into a card, next to bare QTextLayout line
// breaking of the same texts in the same run. And one card of a table of
// cards filled again and again (as the table reuses it) with 10 and with 100
// comments each: a fill must cost in proportion to its comments.
#include "BareTextLayout.h"
#include "PostedEvents.h"
#include "briefing/BriefingListController.h"
#include "briefing/ZQBriefingListResultModel.h"
#include "briefing/ZQTheBriefingCell.h"
#include "records/ZQRecordMapper.h"
#include "ui/Style.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTextLayout>
#include <benchmark/benchmark.h>

namespace {

constexpr int kBriefings = 10;
constexpr int kBriefingComments = 30;
constexpr int kBriefingLikes = 20;

QJsonObject briefingPerson(int i)
{
    return QJsonObject{{"ID", QStringLiteral("u%1").arg(i)}, {"Name", QStringLiteral("同事%1").arg(i)}};
}

QString briefingCommentText(int i, int j)
{
    return QStringLiteral("第%1份简报的第%2条评论：客户回访顺利，电话13812345678，资料见 http://crm.example.com/b?id=%1")
        .arg(i)
        .arg(j);
}

QJsonObject briefingJson(int i, int commentCount = kBriefingComments)
{
    QJsonArray comments;
    for (int j = 0; j < commentCount; ++j) {
        QJsonObject comment{{"ID", QStringLiteral("c%1-%2").arg(i).arg(j)},
                            {"Content", briefingCommentText(i, j)},
                            {"OwnerID", briefingPerson(j)}};
        if (j % 3 == 1)
            comment.insert("ToUser", briefingPerson(j - 1));
        comments.append(comment);
    }
    QJsonArray likes;
    for (int j = 0; j < kBriefingLikes; ++j)
        likes.append(briefingPerson(100 + j));
    return QJsonObject{{"ID", QStringLiteral("b%1").arg(i)},
                       {"OwnerID", briefingPerson(i)},
                       {"WorkPlan", QStringLiteral("一、拜访星河科技，确认二期方案；\n二、整理本周报价；\n三、准备客户培训。").repeated(2)},
                       {"Intro", QStringLiteral("今天拜访了三家客户，新增两个商机，回款十二万。").repeated(4)},
                       {"CanDel", "1"},
                       {"Comment", comments},
                       {"Like", likes}};
}

QList<QJsonObject> briefingPage()
{
    QList<QJsonObject> page;
    for (int i = 0; i < kBriefings; ++i)
        page.append(briefingJson(i));
    return page;
}

void BM_BriefingPagePreparedAndCardsFilled(benchmark::State& state)
{
    const QList<QJsonObject> page = briefingPage();
    BriefingListController feed;
    ZQTheBriefingCell card;
    // The screen starts from its loop, not from what earlier work left posted.
    deliverPostedEvents();
    for (auto _ : state) {
        QList<std::shared_ptr<ZQBriefingListResultModel>> rows;
        for (const QJsonObject& json : page)
            rows.append(ZQRecordMapper::recordFromKeyValues<ZQBriefingListResultModel>(json.toVariantMap()));
        double total = 0;
        for (const auto& row : feed.changeData(rows)) {
            total += BriefingListController::rowHeightOf(*row);
            card.cellForDataSource(row);
            total += card.cardHeight();
        }
        // The screen goes back to its loop after the page.
        deliverPostedEvents();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kBriefings);
}
BENCHMARK(BM_BriefingPagePreparedAndCardsFilled)->Unit(benchmark::kMillisecond);

void BM_BareQTextLayoutOfTheBriefingTexts(benchmark::State& state)
{
    QStringList texts;
    for (const QJsonObject& json : briefingPage()) {
        texts.append(json.value("WorkPlan").toString());
        texts.append(json.value("Intro").toString());
        QStringList likers;
        for (const QJsonValue& liker : json.value("Like").toArray())
            likers.append(liker.toObject().value("Name").toString());
        texts.append(likers.join(QStringLiteral(", ")));
        for (const QJsonValue& comment : json.value("Comment").toArray())
            texts.append(comment.toObject().value("OwnerID").toObject().value("Name").toString() +
                         QStringLiteral(": ") + comment.toObject().value("Content").toString());
    }
    const QFont font = Style::systemFont(13);
    for (auto _ : state)
        benchmark::DoNotOptimize(layOutBareAll(texts, font, Style::kScreenWidth - 57));
    state.SetItemsProcessed(state.iterations() * kBriefings);
}
BENCHMARK(BM_BareQTextLayoutOfTheBriefingTexts)->Unit(benchmark::kMillisecond);

void BM_BriefingCardRefilledWithComments(benchmark::State& state)
{
    BriefingListController feed;
    const auto rows = feed.changeData(
        {ZQRecordMapper::recordFromKeyValues<ZQBriefingListResultModel>(briefingJson(0, int(state.range(0))).toVariantMap())});
    // The card sits in its table beside the other cards the screen shows.
    UIView table(QRectF(0, 0, Style::kScreenWidth, 568));
    for (int i = 0; i < 4; ++i) {
        auto* other = new ZQTheBriefingCell;
        other->cellForDataSource(rows.first());
        table.addSubview(other);
    }
    auto* card = new ZQTheBriefingCell;
    card->cellForDataSource(rows.first());
    table.addSubview(card);
    deliverPostedEvents();
    for (auto _ : state) {
        card->cellForDataSource(rows.first());
        deliverPostedEvents();
        benchmark::DoNotOptimize(card->cardHeight());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BriefingCardRefilledWithComments)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
