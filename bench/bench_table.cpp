// A table of 10,000 text rows: building it, and the time of one frame of
// scrolling by a screen height (move, lay out, draw), next to a plain
// QListView showing the same rows in the same run.
#include "ui/Style.h"
#include "ui/UILabel.h"
#include "ui/UITableView.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kRows = 10000;
constexpr double kWidth = 320;
constexpr double kHeight = 504;     // the screen below the navigation bar
constexpr double kScale = 2;

const QStringList& rowTexts()
{
    static const QStringList texts = [] {
        QStringList list;
        list.reserve(kRows);
        for (int i = 0; i < kRows; ++i)
            list.append(QStringLiteral("第%1位客户 北京华信科技有限公司").arg(i + 1));
        return list;
    }();
    return texts;
}

// Supplies the rows and keeps no cells itself. A cell is created only when the table has none to
// reuse, under the same identifier that the dequeue asks for; with differing identifiers, reuse
// would not happen.
class TextRows final : public UITableViewDataSource {
public:
    int numberOfRowsInSection(UITableView*, int) override { return kRows; }
    UITableViewCell* cellForRowAtIndexPath(UITableView* table, const IndexPath& p) override
    {
        UITableViewCell* cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        if (!cell)
            cell = new UITableViewCell(UITableViewCell::CellStyle::Default, QStringLiteral("row"));
        // Set on reused cells as well, since they still carry the text of the row they showed
        // before.
        cell->textLabel()->setText(rowTexts().at(p.row));
        return cell;
    }
};

// 640 x 1008 pixels with a ratio of 2, so painting still works in the view's own 320 x 504 units.
QImage frameImage()
{
    QImage image(QSize(int(kWidth * kScale), int(kHeight * kScale)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kScale);
    return image;
}

// The table is given the address of `rows`, so the caller has to keep the source alive as long as
// the table. Laying out here means the caller gets a table with its rows in place.
std::unique_ptr<UITableView> makeTable(TextRows& rows)
{
    auto table = std::make_unique<UITableView>(QRectF(0, 0, kWidth, kHeight));
    table->setDataSource(&rows);
    table->reloadData();
    table->layoutIfNeeded();
    return table;
}

std::unique_ptr<QListView> makeList(QStringListModel& model)
{
    auto list = std::make_unique<QListView>();
    list->setModel(&model);
    list->setFont(Style::systemFont(Style::kSystemFontSize));
    // Scroll bar values are then pixels. By item, the step of kHeight in BM_ListViewScrollFrame
    // would mean 504 rows.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setFixedSize(int(kWidth), int(kHeight));
    list->ensurePolished();
    // Forces the layout now; the view would otherwise put it off, and BM_ListViewBuild would miss
    // its cost.
    list->doItemsLayout();
    return list;
}

// The table is made and destroyed within an iteration, so the time covers both.
void BM_TableBuild(benchmark::State& state)
{
    TextRows rows;
    for (auto _ : state) {
        auto table = makeTable(rows);
        benchmark::DoNotOptimize(table->visibleCells().size());
    }
}
BENCHMARK(BM_TableBuild)->Unit(benchmark::kMillisecond);

void BM_ListViewBuild(benchmark::State& state)
{
    QStringListModel model(rowTexts());
    for (auto _ : state) {
        auto list = makeList(model);
        benchmark::DoNotOptimize(list->indexAt(QPoint(10, 10)).row());
    }
}
BENCHMARK(BM_ListViewBuild)->Unit(benchmark::kMillisecond);

// One frame: the content moves by a screen height, the visible rows are laid
// out and the view is drawn at the phone's scale.
void BM_TableScrollFrame(benchmark::State& state)
{
    TextRows rows;
    auto table = makeTable(rows);
    QImage image = frameImage();
    const double end = table->maximumContentOffset().y();
    double y = 0;
    for (auto _ : state) {
        // Returns to the top when another step would pass the end. With an end of 1200 the offsets
        // run 504, 1008, 0.
        y = y + kHeight > end ? 0 : y + kHeight;
        table->setContentOffset(QPointF(0, y));
        // No event loop runs here, so events posted by the move are delivered by hand before the
        // drawing.
        QCoreApplication::sendPostedEvents();
        table->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["liveCells"] = table->liveCellCount();
}
BENCHMARK(BM_TableScrollFrame)->Unit(benchmark::kMicrosecond);

void BM_ListViewScrollFrame(benchmark::State& state)
{
    QStringListModel model(rowTexts());
    auto list = makeList(model);
    QImage image = frameImage();
    QScrollBar* bar = list->verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + int(kHeight);
        // The wrap is decided before setValue(), which clamps to the maximum: a bar left at the
        // end would stop moving and the same frame would be drawn again.
        bar->setValue(next > bar->maximum() ? 0 : next);
        QCoreApplication::sendPostedEvents();
        list->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ListViewScrollFrame)->Unit(benchmark::kMicrosecond);

} // namespace
