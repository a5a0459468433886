// Labels over huge service texts: a one-line label of 1 Mi characters and a
// three-line label of a 4 MiB text, measured and drawn, each next to a bare
// QTextLayout of the lines the label shows; and a 1 Mi-character line laid
// out without a width limit next to a bare QTextLayout of the whole line.
//
// Texts built to be slow: one character followed by 1 Mi or 4 Mi combining
// marks (one grapheme cluster) in a one-line label, measured and drawn
// apart; 1 Mi units of Thai, of Arabic under a right-to-left override and of
// line feeds in a label without a line limit; an alert titled and buttoned
// with such a cluster, shown and drawn; three notices of 4 Mi marks each
// measured and drawn as the notice list's rows; a shrink-to-fit label over a
// 4 MiB text, sized and drawn.
#include "kits/homefeed/ZQHomeModel.h"
#include "profile/ZQMyNotiTableViewCell.h"
#include "ui/Style.h"
#include "ui/TextMeasure.h"
#include "ui/UIAlertView.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIPresenter.h"
#include "ui/UIWindow.h"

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

// One letter followed by `marks` combining acute accents: one cluster.
QString markedLetter(qsizetype marks)
{
    QString text(marks + 1, QChar(0x0301));
    text[0] = QLatin1Char('a');
    return text;
}

// `length` units of `piece` repeated.
QString repeated(const QString& piece, qsizetype length)
{
    QString text;
    text.reserve(length + piece.size());
    while (text.size() < length) text += piece;
    text.truncate(length);
    return text;
}

void oneLineMarksMeasured(benchmark::State& state, qsizetype marks)
{
    const QString text = markedLetter(marks);
    for (auto _ : state) {
        UILabel label(QRectF(0, 0, kWidth, 22));
        label.setFont(Style::systemFont(15));
        label.setText(text);
        benchmark::DoNotOptimize(label.sizeThatFits(QSizeF(kWidth, 0)));
    }
}

void oneLineMarksPainted(benchmark::State& state, qsizetype marks)
{
    const QString text = markedLetter(marks);
    QImage canvas(int(kWidth) * 2, 60, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        DrawnLabel label(QRectF(0, 0, kWidth, 22));
        label.setFont(Style::systemFont(15));
        label.setText(text);
        QPainter painter(&canvas);
        label.drawInto(painter);
    }
}

void BM_OneLineLabelOf1MiMarksMeasured(benchmark::State& state) { oneLineMarksMeasured(state, 1024 * 1024); }
void BM_OneLineLabelOf1MiMarksPainted(benchmark::State& state) { oneLineMarksPainted(state, 1024 * 1024); }
void BM_OneLineLabelOf4MiMarksMeasured(benchmark::State& state) { oneLineMarksMeasured(state, 4 * 1024 * 1024); }
void BM_OneLineLabelOf4MiMarksPainted(benchmark::State& state) { oneLineMarksPainted(state, 4 * 1024 * 1024); }

void unlimitedLabelMeasured(benchmark::State& state, const QString& text)
{
    for (auto _ : state) {
        UILabel label(QRectF(0, 0, kWidth, 22));
        label.setFont(Style::systemFont(15));
        label.setNumberOfLines(0);
        label.setText(text);
        benchmark::DoNotOptimize(label.sizeThatFits(QSizeF(kWidth, 0)));
    }
}

void BM_UnlimitedLabelOf1MiThai(benchmark::State& state)
{
    unlimitedLabelMeasured(state, repeated(QStringLiteral("ภาษาไทยเป็นภาษาราชการของประเทศไทย"), 1024 * 1024));
}

void BM_UnlimitedLabelOf1MiArabicUnderOverride(benchmark::State& state)
{
    unlimitedLabelMeasured(state, QChar(0x202E) + repeated(QStringLiteral("اللغة العربية لغة رسمية "), 1024 * 1024));
}

void BM_UnlimitedLabelOf1MiLineFeeds(benchmark::State& state)
{
    unlimitedLabelMeasured(state, QString(1024 * 1024, QLatin1Char('\n')));
}

// An alert whose title and button are each a letter with 1 Mi marks, shown
// and drawn, then dismissed.
void BM_AlertTitledWith1MiMarks(benchmark::State& state)
{
    const QString text = markedLetter(1024 * 1024);
    for (auto _ : state) {
        auto* alert = new UIAlertView(text, QStringLiteral("提示"), nullptr, text, {});
        alert->show();
        benchmark::DoNotOptimize(UIPresenter::sharePresenter().alertWindow()->grab());
        alert->dismissWithClickedButtonIndex(0, false);
    }
    UIPresenter::sharePresenter().dismissAllForTesting();
}

// Three notices of a letter with 4 Mi marks: each row measured as the list
// measures it, then filled and drawn.
void BM_NoticeListOfThree4MiMarkNotices(benchmark::State& state)
{
    QList<std::shared_ptr<ZQTarnNoticeListModel>> notices;
    for (int i = 0; i < 3; ++i) {
        auto notice = std::make_shared<ZQTarnNoticeListModel>();
        notice->setContent(markedLetter(4 * 1024 * 1024));
        notice->setObjType(QStringLiteral("1"));
        notices.append(notice);
    }
    for (auto _ : state) {
        for (const auto& notice : notices) {
            notice->setTextHeight(ZQMyNotiTableViewCell::textHeightFor(notice->Content(), kWidth + 20));
            ZQMyNotiTableViewCell cell;
            cell.setFrame(QRectF(0, 0, kWidth + 20, notice->textHeight() + ZQMyNotiTableViewCell::kRowPadding));
            cell.handleData(notice);
            benchmark::DoNotOptimize(cell.grab());
        }
    }
}

// A shrink-to-fit label (a list's total amount) over a service's 4 MiB
// text: its font sized to the width, then drawn (which sizes it again).
void BM_ShrinkToFitLabelOf4MiBText(benchmark::State& state)
{
    const QString text = serviceText(2 * 1024 * 1024);
    QImage canvas(int(kWidth) * 2, 60, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        DrawnLabel label(QRectF(0, 0, kWidth, 30));
        label.setFont(Style::systemFont(17));
        label.setAdjustsFontSizeToFitWidth(true);
        label.setMinimumScaleFactor(0.5);
        label.setText(text);
        benchmark::DoNotOptimize(label.displayFont());
        QPainter painter(&canvas);
        label.drawInto(painter);
    }
}

} // namespace

BENCHMARK(BM_OneLineLabelOf1MiCharacters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareQTextLayoutOfTheOneLineShown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThreeLineLabelOf4MiBText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareQTextLayoutOfTheThreeLinesShown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnlimitedLineOf1MiCharacters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQTextLayoutOfTheWholeLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneLineLabelOf1MiMarksMeasured)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneLineLabelOf1MiMarksPainted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneLineLabelOf4MiMarksMeasured)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneLineLabelOf4MiMarksPainted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnlimitedLabelOf1MiThai)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnlimitedLabelOf1MiArabicUnderOverride)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnlimitedLabelOf1MiLineFeeds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlertTitledWith1MiMarks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoticeListOfThree4MiMarkNotices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShrinkToFitLabelOf4MiBText)->Unit(benchmark::kMillisecond);
