// Preparing and measuring 1,000 timeline items (texts with emoticons, links
// and numbers, likes and comments) through the timeline's own line breaking,
// next to bare QTextLayout line breaking of the same texts in the same run.
#include "kits/timeline/TimelineTextLayout.h"
#include "kits/timeline/WFMessageBody.h"
#include "kits/timeline/WFReplyBody.h"
#include "kits/timeline/YMTextData.h"
#include "records/WXClickModel.h"

#include <QTextLayout>
#include <benchmark/benchmark.h>

namespace {

// Both benchmarks build and count this many items, so their items-per-second figures refer to the
// same number of records.
constexpr int kItems = 1000;
constexpr float kTableWidth = 320;

QString recordText(int i)
{
    // Both %1 places take the same i, and the text is then repeated 1 to 7 times: i = 9 gives 1 +
    // 9 % 7 = 3 copies, so the items differ in length.
    return QStringLiteral("第%1条记录 [em:3:] 拜访客户，电话13812345678，资料见 http://crm.example.com/r?id=%1 ")
        .arg(i)
        .repeated(1 + i % 7);
}

std::shared_ptr<WFMessageBody> body(int i)
{
    auto body = std::make_shared<WFMessageBody>();
    body->setPosterContent(recordText(i));
    auto liker = std::make_shared<WXClickModel>();
    liker->setName(QStringLiteral("张三"));
    body->posterFavour()->append(recordVariant(liker));
    auto reply = std::make_shared<WFReplyBody>();
    reply->setReplyUser(QStringLiteral("李四"));
    reply->setReplyInfo(QStringLiteral("收到 [em:12:] %1").arg(i));
    body->posterReplies()->append(recordVariant(reply));
    return body;
}

void BM_TimelineItemsPreparedAndMeasured(benchmark::State& state)
{
    // Built before the timed loop, so creating the records is not measured.
    QList<std::shared_ptr<WFMessageBody>> bodies;
    for (int i = 0; i < kItems; ++i)
        bodies.append(body(i));
    for (auto _ : state) {
        float total = 0;
        for (const auto& b : bodies) {
            // A fresh object for each body in each pass keeps the preparation inside the measured
            // time.
            YMTextData data;
            data.setMessageBody(b);
            total += data.calculateFavourHeightWithWidth(kTableWidth);
            // Both values of the flag are measured, so an item costs two of these calls, while the
            // bare benchmark lays its text out once.
            total += data.calculateShuoshuoHeightWithWidth(kTableWidth, false);
            total += data.calculateShuoshuoHeightWithWidth(kTableWidth, true);
            total += data.calculateReplyHeightWithWidth(kTableWidth);
        }
        // Uses the sum, so the compiler cannot drop the measuring as dead work.
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_TimelineItemsPreparedAndMeasured)->Unit(benchmark::kMillisecond);

void BM_BareQTextLayoutOfTheSameTexts(benchmark::State& state)
{
    QStringList texts;
    for (int i = 0; i < kItems; ++i)
        texts.append(recordText(i));
    const QFont font = TimelineTextLayout::helvetica(15);
    for (auto _ : state) {
        int lines = 0;
        for (const QString& text : texts) {
            QTextLayout layout(text, font);
            layout.beginLayout();
            // createLine() returns an invalid line once the text is used up. Each line needs its
            // width before the next is created, since the next starts where it ends.
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
                line.setLineWidth(kTableWidth - 30);
            layout.endLayout();
            lines += layout.lineCount();
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_BareQTextLayoutOfTheSameTexts)->Unit(benchmark::kMillisecond);

} // namespace
