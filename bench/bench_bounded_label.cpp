// Labels over huge service texts: a one-line label of 1 Mi characters and a
// three-line label of a 4 MiB text, measured and drawn, each next to a bare
// QTextLayout of the lines the label shows; and a 1 Mi-character line laid
// out without a width limit next to a bare QTextLayout of the whole line.
#include "ui/Style.h"
#include "ui/TextMeasure.h"
#include "ui/UILabel.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <benchmark/benchmark.h>

namespace {

constexpr double kWidth = 300;

QString serviceText(qsizetype length)
{
    const QString piece = QStringLiteral("客户资料校验失败 code=4001, please check the field 回款金额 30,000.00 ");
    QString text;
    text.reserve(length + piece.size());
    while (text.size() < length) text += piece;
    text.truncate(length);
    return text;
}

// A label whose drawing a benchmark can call.
class DrawnLabel final : public UILabel {
public:
    using UILabel::UILabel;
    void drawInto(QPainter& painter) { drawRect(painter, bounds()); }
};

// The text of the lines a label of `lines` lines shows.
QString shownText(const QString& text, const QFont& font, int lines)
{
    TextMeasure::Options options;
    options.maxWidth = kWidth;
    options.numberOfLines = lines;
    options.lineBreakMode = NSLineBreakMode::TruncatingTail;
    QString shown;
    for (const TextMeasure::Line& line : TextMeasure::layout(text, font, options).lines)
        for (const TextMeasure::Fragment& f : line.fragments) shown += f.text;
    return shown;
}

void labelMeasuredAndDrawn(benchmark::State& state, qsizetype length, int lines)
{
    const QString text = serviceText(length);
    const QFont font = Style::systemFont(15);
    QImage canvas(int(kWidth) * 2, 140, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        DrawnLabel label(QRectF(0, 0, kWidth, 22 * lines));
        label.setFont(font);
        label.setNumberOfLines(lines);
        label.setText(text);
        const QSizeF size = label.sizeThatFits(QSizeF(kWidth, 0));
        QPainter painter(&canvas);
        label.drawInto(painter);
        benchmark::DoNotOptimize(size);
    }
}

void bareLayoutOfTheShownLines(benchmark::State& state, qsizetype length, int lines)
{
    const QFont font = Style::systemFont(15);
    const QString shown = shownText(serviceText(length), font, lines);
    QImage canvas(int(kWidth) * 2, 140, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QTextLayout layout(shown, font);
        layout.beginLayout();
        qreal y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(kWidth);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        QPainter painter(&canvas);
        layout.draw(&painter, QPointF(0, 0));
        benchmark::DoNotOptimize(y);
    }
}

void BM_OneLineLabelOf1MiCharacters(benchmark::State& state) { labelMeasuredAndDrawn(state, 1024 * 1024, 1); }
void BM_BareQTextLayoutOfTheOneLineShown(benchmark::State& state) { bareLayoutOfTheShownLines(state, 1024 * 1024, 1); }
void BM_ThreeLineLabelOf4MiBText(benchmark::State& state) { labelMeasuredAndDrawn(state, 2 * 1024 * 1024, 3); }
void BM_BareQTextLayoutOfTheThreeLinesShown(benchmark::State& state)
{
    bareLayoutOfTheShownLines(state, 2 * 1024 * 1024, 3);
}

void BM_UnlimitedLineOf1MiCharacters(benchmark::State& state)
{
    const QString text = serviceText(1024 * 1024);
    const QFont font = Style::systemFont(15);
    for (auto _ : state) benchmark::DoNotOptimize(TextMeasure::layout(text, font, TextMeasure::Options{}).size);
}

void BM_BareQTextLayoutOfTheWholeLine(benchmark::State& state)
{
    const QString text = serviceText(1024 * 1024);
    const QFont font = Style::systemFont(15);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    for (auto _ : state) {
        QTextLayout layout(text, font);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e9);
        layout.endLayout();
        benchmark::DoNotOptimize(line.naturalTextWidth());
    }
}

} // namespace

BENCHMARK(BM_OneLineLabelOf1MiCharacters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareQTextLayoutOfTheOneLineShown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThreeLineLabelOf4MiBText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareQTextLayoutOfTheThreeLinesShown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnlimitedLineOf1MiCharacters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQTextLayoutOfTheWholeLine)->Unit(benchmark::kMillisecond);
