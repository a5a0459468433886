// Measuring 1,000 chat texts with emoji tokens the way the emoji label does
// (each known token one square of the line height) next to a bare
// QTextLayout measuring the same texts as written: what the tokens cost.
#include "toolkit/richtext/FaceLabel.h"
#include "toolkit/richtext/FaceTable.h"
#include "ui/Style.h"

#include <QTextLayout>
#include <benchmark/benchmark.h>

namespace {

// Compares FaceLabel's measuring with a plain QTextLayout on the same strings, font and width.
// Both benchmarks build their texts and font before the timed loop and sum the heights, handing
// the sum to DoNotOptimize so that the work is kept.
constexpr int kTexts = 1000;
constexpr double kWidth = 200;

QStringList emojiTexts()
{
    static const QStringList pieces{QStringLiteral("好的[微笑]，明天上午十点拜访客户[大笑]"),
                                    QStringLiteral("[蛋糕][蛋糕]生日快乐！"),
                                    QStringLiteral("这个[不认识]的括号和[]都是文字"),
                                    QStringLiteral("下午的会议改到三点[生气]，地点不变，请大家准时参加。"),
                                    QStringLiteral("[[眨眼]收到[流泪]")};
    QStringList texts;
    // Joins a whole piece to the first 8 to 27 characters of another, so a token can be cut open:
    // i = 11 takes 19 characters of the first piece and ends in "[大". The pattern repeats after 20
    // texts.
    for (int i = 0; i < kTexts; ++i)
        texts.append(pieces.at(i % pieces.size()) + pieces.at((i * 7 + 3) % pieces.size()).left(8 + i % 20));
    return texts;
}

void faceLabelMeasures(benchmark::State& state)
{
    const QStringList texts = emojiTexts();
    const QVariantList faces = FaceTable::faceList();
    const QFont font = Style::systemFont(16);
    for (auto _ : state) {
        double height = 0;
        // The height limit is far above what these short texts need, which leaves the width as the
        // bound that matters.
        for (const QString& text : texts)
            height += FaceLabel::fitHeightWithString(text, font, QSizeF(kWidth, 100000), faces, NSTextAlignment::Left,
                                                     NSLineBreakMode::WordWrapping)
                          .height();
        benchmark::DoNotOptimize(height);
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}

void bareTextLayoutMeasures(benchmark::State& state)
{
    const QStringList texts = emojiTexts();
    const QFont font = Style::systemFont(16);
    for (auto _ : state) {
        double height = 0;
        for (const QString& text : texts) {
            QTextLayout layout(text, font);
            layout.beginLayout();
            // Lines can only be created between beginLayout and endLayout, and an invalid line
            // means the text is used up. The width is set before the height is read because it
            // decides how much text the line takes.
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(kWidth);
                line.setPosition(QPointF(0, height));
                height += line.height();
            }
            layout.endLayout();
        }
        benchmark::DoNotOptimize(height);
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}

} // namespace

BENCHMARK(faceLabelMeasures)->Unit(benchmark::kMillisecond);
BENCHMARK(bareTextLayoutMeasures)->Unit(benchmark::kMillisecond);
