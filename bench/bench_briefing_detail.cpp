// One briefing opened in its detail screen with 500 comments (every third
// an answer) and 30 likes: the screen's model change (shown lists rebuilt,
// comment and liker lines laid out and measured), next to bare QTextLayout
// line breaking of the same texts in the same run.
#include "BareTextLayout.h"
#include "briefing/ZQBriefingDetailViewController.h"
#include "briefing/ZQBriefingListResultModel.h"
#include "records/ZQRecordMapper.h"
#include "ui/Style.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTextLayout>
#include <benchmark/benchmark.h>

namespace {

// Builds one briefing as JSON and gives it to two benchmarks meant to be read side by side. The
// first maps it to a model, hands that to a detail controller and times changeModel alone. The
// second turns the likers and comments of the same JSON into plain strings beforehand and times
// only their line breaking. Both count one item per comment, so their rates compare directly.
constexpr int kDetailComments = 500;
constexpr int kDetailLikes = 30;

QJsonObject detailPerson(int i)
{
    return QJsonObject{{"ID", QStringLiteral("u%1").arg(i)}, {"Name", QStringLiteral("同事%1").arg(i)}};
}

QJsonObject detailBriefingJson()
{
    QJsonArray comments;
    for (int j = 0; j < kDetailComments; ++j) {
        // The content holds %1 twice and one arg call fills both places, so comment 7 reads 第7条评论
        // and its link ends in id=7.
        QJsonObject comment{
            {"ID", QStringLiteral("c%1").arg(j)},
            {"Content", QStringLiteral("第%1条评论：下午和客户确认了报价，电话13812345678，纪要见 http://crm.example.com/n?id=%1")
                            .arg(j)},
            {"OwnerID", detailPerson(j % 40)},
            {"Time", "10:00"}};
        // Comments 1, 4, 7 and so on answer the author of the comment before: comment 40 is by u0
        // and answers u39.
        if (j % 3 == 1)
            comment.insert("ToUser", detailPerson((j - 1) % 40));
        comments.append(comment);
    }
    QJsonArray likes;
    // The likers are u100 to u129, apart from the commenters u0 to u39.
    for (int j = 0; j < kDetailLikes; ++j)
        likes.append(detailPerson(100 + j));
    return QJsonObject{{"ID", "b1"},
                       {"OwnerID", detailPerson(1)},
                       {"WorkPlan", QStringLiteral("一、拜访星河科技，确认二期方案；\n二、整理本周报价。")},
                       {"Intro", QStringLiteral("今天拜访了三家客户，新增两个商机，回款十二万。")},
                       {"Date", "2026-12-15"},
                       {"SumType", "day"},
                       {"CanDel", "1"},
                       {"Comment", comments},
                       {"Like", likes}};
}

void BM_BriefingDetailChangeModelOf500Comments(benchmark::State& state)
{
    const QVariantMap json = detailBriefingJson().toVariantMap();
    ZQBriefingDetailViewController detail;
    for (auto _ : state) {
        // Each pass gets a newly mapped model, so changeModel does not start from one an earlier
        // pass has been through. The mapping stays off the clock.
        state.PauseTiming();
        detail.iBriefingModel = ZQRecordMapper::recordFromKeyValues<ZQBriefingListResultModel>(json);
        state.ResumeTiming();
        detail.changeModel();
        benchmark::DoNotOptimize(detail.iBriefingModel->replyHeight());
    }
    state.SetItemsProcessed(state.iterations() * kDetailComments);
}
BENCHMARK(BM_BriefingDetailChangeModelOf500Comments)->Unit(benchmark::kMillisecond);

void BM_BareQTextLayoutOfTheDetailTexts(benchmark::State& state)
{
    const QJsonObject json = detailBriefingJson();
    QStringList texts;
    QStringList likers;
    for (const QJsonValue& liker : json.value("Like").toArray())
        likers.append(liker.toObject().value("Name").toString());
    // The 30 names are joined into one text, so 501 texts are laid out for 500 counted items.
    texts.append(likers.join(QStringLiteral(", ")));
    for (const QJsonValue& value : json.value("Comment").toArray()) {
        const QJsonObject comment = value.toObject();
        QString line = comment.value("OwnerID").toObject().value("Name").toString();
        if (comment.contains("ToUser"))
            line += QStringLiteral("回复") + comment.value("ToUser").toObject().value("Name").toString();
        texts.append(line + QStringLiteral(": ") + comment.value("Content").toString());
    }
    const QFont font = Style::systemFont(13);
    for (auto _ : state)
        benchmark::DoNotOptimize(layOutBareAll(texts, font, Style::kScreenWidth - 57));
    state.SetItemsProcessed(state.iterations() * kDetailComments);
}
BENCHMARK(BM_BareQTextLayoutOfTheDetailTexts)->Unit(benchmark::kMillisecond);

} // namespace
