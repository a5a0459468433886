#include "DemoTableScreen.h"

#include "ui/RefreshAutoFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UILabel.h"

namespace {

constexpr int kFirstPage = 40;
constexpr int kMorePage = 10;

QStringList customers(int from, int count)
{
    QStringList list;
    for (int i = from; i < from + count; ++i)
        list.append(QStringLiteral("客户%1").arg(i));
    return list;
}

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(DemoTableScreen::kName),
                                                         [] { return new DemoTableScreen; });

} // namespace

DemoTableScreen::DemoTableScreen() = default;
DemoTableScreen::~DemoTableScreen() = default;

void DemoTableScreen::viewDidLoad()
{
    setTitle(QStringLiteral("客户"));
    rows_ = customers(1, kFirstPage);
    table_ = new UITableView(QRectF(0, Style::kTopBarsHeight, Style::kScreenWidth,
                                    Style::kScreenHeight - Style::kTopBarsHeight));
    table_->setDataSource(this);
    table_->setDelegate(this);
    view()->addSubview(table_);
    header_ = new RefreshHeader(this, [this] { refreshed(); });
    table_->setRefreshHeader(header_);
    footer_ = new RefreshAutoFooter(this, [this] { loadedMore(); });
    table_->setRefreshFooter(footer_);
}

void DemoTableScreen::refreshed()
{
    ++refreshes_;
    setTitle(QStringLiteral("已刷新%1次").arg(refreshes_));
    header_->endRefreshing();
}

void DemoTableScreen::loadedMore()
{
    rows_ += customers(int(rows_.size()) + 1, kMorePage);
    table_->reloadData();
    footer_->endRefreshingWithNoMoreData();
}

int DemoTableScreen::numberOfRowsInSection(UITableView*, int) { return int(rows_.size()); }

UITableViewCell* DemoTableScreen::cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    UITableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("customer"));
    if (!cell)
        cell = new UITableViewCell(UITableViewCell::CellStyle::Default, QStringLiteral("customer"));
    cell->textLabel()->setText(rows_.value(indexPath.row));
    cell->setAccessoryType(UITableViewCell::AccessoryType::DisclosureIndicator);
    return cell;
}

bool DemoTableScreen::canEditRowAtIndexPath(UITableView*, const IndexPath&) { return true; }

void DemoTableScreen::commitEditingStyle(UITableView* tableView, UITableViewCell::EditingStyle editingStyle,
                                         const IndexPath& indexPath)
{
    if (editingStyle != UITableViewCell::EditingStyle::Delete || indexPath.row >= rows_.size())
        return;
    rows_.removeAt(indexPath.row);
    tableView->deleteRowsAtIndexPaths({indexPath}, UITableView::RowAnimation::Fade);
}

void DemoTableScreen::didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    setTitle(QStringLiteral("选中：%1").arg(rows_.value(indexPath.row)));
    tableView->deselectRowAtIndexPath(indexPath, true);
}
