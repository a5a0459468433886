// 1,000 chat texts with links, mentions, topics and emoji laid out and drawn
// by the chat label (runs, hit rectangles, the text), next to a bare
// QTextLayout of the same texts in the same run: what the runs cost.
#include "BareTextLayout.h"
#include "toolkit/richtext/VKRichTextView.h"
#include "ui/Style.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <benchmark/benchmark.h>

namespace {

// Runs one list of mixed texts through the chat label and through a plain QTextLayout, each
// painting into a canvas of the same size. Text, font and width must stay equal on both sides, or
// the difference no longer shows the cost of the label's own work. Both lists are built before
// timing starts.
constexpr int kTexts = 1000;
constexpr double kWidth = 170;

QStringList chatTexts()
{
    static const QStringList pieces{QStringLiteral("@1024@@林经理 明天上午十点拜访客户"),
                                    QStringLiteral("资料见 http://crm.example.com/a?id=7 请查收"),
                                    QStringLiteral("#周报# 本周签约三家[微笑]"), QStringLiteral("好的[蛋糕][大笑]收到"),
                                    QStringLiteral("下午的会议改到三点，地点不变，请大家准时参加。")};
    QStringList texts;
    for (int i = 0; i < kTexts; ++i)
        texts.append(pieces.at(i % pieces.size()) + pieces.at((i * 7 + 3) % pieces.size()).left(10 + i % 20));
    return texts;
}

void labelDraws(benchmark::State& state)
{
    const QStringList texts = chatTexts();
    const QFont font = Style::systemFont(16);
    QImage canvas(int(kWidth), 400, QImage::Format_ARGB32_Premultiplied);
    VKRichTextView label(QRectF(0, 0, kWidth, 400));
    label.setFont(font);
    for (auto _ : state) {
        for (const QString& text : texts) {
            // A painter is opened per text here and in the baseline, so its cost weighs on both
            // alike.
            QPainter painter(&canvas);
            label.setText(text);
            label.drawRect(painter, label.bounds());
        }
        benchmark::DoNotOptimize(label.runRects().size());
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}

void bareTextLayout(benchmark::State& state)
{
    const QStringList texts = chatTexts();
    const QFont font = Style::systemFont(16);
    QImage canvas(int(kWidth), 400, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (const QString& text : texts) {
            QPainter painter(&canvas);
            QTextLayout layout(text, font);
            // Lines must be laid out before draw, which paints only the lines created here; the
            // returned height is not needed.
            layOutBare(layout, kWidth);
            layout.draw(&painter, QPointF(0, 0));
        }
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}

} // namespace

BENCHMARK(labelDraws)->Unit(benchmark::kMillisecond);
BENCHMARK(bareTextLayout)->Unit(benchmark::kMillisecond);
