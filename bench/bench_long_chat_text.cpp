// One chat message of 64 Ki characters of a repeated token (faces, topics,
// file addresses, mentions): the chat label measures it (the row height),
// draws it, and the conversation list makes its preview; next to a bare
// QTextLayout laying out and drawing the same whole text in the same run.
// The label lays out a bounded start of such a text, so it should cost no
// more than the bare layout.
#include "BareTextLayout.h"
#include "toolkit/base/Utils.h"
#include "toolkit/richtext/VKRichTextView.h"
#include "ui/Style.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLongLength = 64 * 1024;
constexpr double kBubbleWidth = 170;
const char* const kLongPieces[] = {"[微笑]", "#a", "file://a.bc ", "@1@@a "};

QString longText(int shape)
{
    const QString piece = QString::fromUtf8(kLongPieces[shape]);
    QString text;
    text.reserve(kLongLength + piece.size());
    while (text.size() < kLongLength)
        text += piece;
    text.truncate(kLongLength);
    return text;
}

void BM_LongChatTextMeasuredDrawnAndPreviewed(benchmark::State& state)
{
    const QString text = longText(static_cast<int>(state.range(0)));
    const QFont font = Style::systemFont(16);
    QImage canvas(int(kBubbleWidth), 400, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const QRectF measured = VKRichTextView::boundingRectWithSize(QSizeF(kBubbleWidth, 1000000), font, text,
                                                                     VKRichTextView::kMeasureLineGap, Qt::black,
                                                                     Qt::white);
        VKRichTextView label(QRectF(0, 0, kBubbleWidth, measured.height()));
        label.setFont(font);
        label.setText(text);
        QPainter painter(&canvas);
        label.drawRect(painter, label.bounds());
        const QString preview = Utils::processMessageContent(text);
        benchmark::DoNotOptimize(label.runRects().size());
        benchmark::DoNotOptimize(preview.size());
    }
}

void BM_BareQTextLayoutOfTheLongChatText(benchmark::State& state)
{
    const QString text = longText(static_cast<int>(state.range(0)));
    const QFont font = Style::systemFont(16);
    QImage canvas(int(kBubbleWidth), 400, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QTextLayout layout(text, font);
        const double y = layOutBare(layout, kBubbleWidth);
        QPainter painter(&canvas);
        layout.draw(&painter, QPointF(0, 0));
        benchmark::DoNotOptimize(y);
    }
}

} // namespace

BENCHMARK(BM_LongChatTextMeasuredDrawnAndPreviewed)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQTextLayoutOfTheLongChatText)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
