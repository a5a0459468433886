/*
 * Lists rows of captioned figures, one label to a row. New data replaces the old rows completely:
 * updateBriefData refills dataList, then reloadData rebuilds the labels and fits the view's height
 * to them.
 */
#include "briefing/BriefingView.h"

#include "briefing/DataAggregationModel.h"
#include "ui/Style.h"
#include "ui/UILabel.h"

namespace {

const char* const kFiguresLineHex = "#adb0a7";
constexpr double kFiguresInset = 12;

QString figuresLineOf(const DataAggregationModel& row)
{
    QStringList parts;
    const QList<std::pair<QString, QString>> pairs{
        {row.text1, row.number1}, {row.text2, row.number2}, {row.text3, row.number3}, {row.text4, row.number4}};
    // A pair without a caption is left out together with its number: A 3, an uncaptioned 5 and B 7
    // give "A 3    B 7".
    for (const auto& [caption, number] : pairs)
        if (!caption.isEmpty())
            parts.append(QStringLiteral("%1 %2").arg(caption, number));
    return parts.join(QStringLiteral("    "));
}

} // namespace

BriefingView::BriefingView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    setBackgroundColor(Style::whiteColor());
}

BriefingView::~BriefingView() = default;

void BriefingView::updateBriefData(const std::function<Rows()>& data)
{
    // The old rows go first, so a null function leaves the view empty.
    dataList.clear();
    if (data)
        dataList.append(data());
    reloadData();
}

void BriefingView::reloadData()
{
    qDeleteAll(rowLabels_);
    // Clearing after the deletion keeps no dangling pointers for the next reload.
    rowLabels_.clear();
    const double w = bounds().width();
    double y = 0;
    for (const auto& row : std::as_const(dataList)) {
        auto* label = new UILabel(QRectF(kFiguresInset, y, w - 2 * kFiguresInset, kRowHeight));
        label->setFont(Style::systemFont(13));
        label->setTextColor(Style::titleColor());
        // A null row keeps its place as a blank line.
        label->setText(row ? figuresLineOf(*row) : QString());
        addSubview(label);
        rowLabels_.append(label);
        auto* line = new UIView(QRectF(0, kRowHeight - 0.5, w, 0.5));
        label->addSubview(line);
        line->setBackgroundColor(Style::colorFromHex(QString::fromLatin1(kFiguresLineHex)));
        y += kRowHeight;
    }
    // Position and width stay; the height becomes the row count times kRowHeight, or 0 without
    // rows.
    setFrame(QRectF(frame().topLeft(), QSizeF(w, y)));
}
