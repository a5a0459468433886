/*
 * Shows a list of made-up customers with a strip of kinds above it and a hidden wheel of regions,
 * so that scripts can drive each control without a server. viewDidLoad() builds the views and
 * makes this object the data source and delegate of all three. The list reads from rows_, which
 * loading more and deleting change; the strip and the wheel read constant lists. Most gestures
 * report back through the title, where a script can see their effect.
 */
#include "DemoTableScreen.h"

#include "ui/RefreshAutoFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UICollectionViewFlowLayout.h"
#include "ui/UILabel.h"
#include "ui/UINavigationItem.h"

namespace {

constexpr int kFirstPage = 40;
constexpr int kMorePage = 10;
constexpr double kKindsHeight = 44;
// Marks the label inside a strip cell, so that a reused cell's label can be found again.
constexpr int kKindLabelTag = 1;

const QStringList kKinds{QStringLiteral("全部"),   QStringLiteral("重点客户"), QStringLiteral("普通客户"),
                         QStringLiteral("潜在客户"), QStringLiteral("已签约"),   QStringLiteral("已流失")};
const QStringList kRegions{QStringLiteral("北京市"), QStringLiteral("上海市"), QStringLiteral("广东省"),
                           QStringLiteral("浙江省"), QStringLiteral("江苏省"), QStringLiteral("四川省"),
                           QStringLiteral("新疆维吾尔自治区")};

// Numbers run from `from` upwards: customers(1, 3) gives 客户1, 客户2 and 客户3.
QStringList customers(int from, int count)
{
    QStringList list;
    for (int i = from; i < from + count; ++i)
        list.append(QStringLiteral("客户%1").arg(i));
    return list;
}

// The constructor of this static object registers the screen, so it can be opened by name without
// other code naming the class.
const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(DemoTableScreen::kName),
                                                         [] { return new DemoTableScreen; });

} // namespace

DemoTableScreen::DemoTableScreen() = default;
DemoTableScreen::~DemoTableScreen() = default;

void DemoTableScreen::viewDidLoad()
{
    setTitle(QStringLiteral("客户"));
    view()->setBackgroundColor(Style::whiteColor());
    // The rows are filled before the table gets its data source, so its first question already
    // finds them.
    rows_ = customers(1, kFirstPage);
    table_ = new UITableView(QRectF(0, Style::kTopBarsHeight, Style::kScreenWidth,
                                    Style::kScreenHeight - Style::kTopBarsHeight));
    table_->setDataSource(this);
    table_->setDelegate(this);
    view()->addSubview(table_);

    auto* layout = new UICollectionViewFlowLayout;
    layout->setScrollDirection(UICollectionViewFlowLayout::ScrollDirection::Horizontal);
    layout->setItemSize(QSizeF(76, 28));
    layout->setMinimumLineSpacing(8);
    // Margins go left, top, right, bottom: 8 above, the item's 28 and 8 below make the 44 of
    // kKindsHeight, which leaves room for a single line of items.
    layout->setSectionInset(QMarginsF(10, 8, 10, 8));
    auto* kinds = new UICollectionView(QRectF(0, 0, Style::kScreenWidth, kKindsHeight), layout);
    kinds->setBackgroundColor(Style::groupTableViewBackgroundColor());
    kinds->setShowsHorizontalScrollIndicator(false);
    // The identifier must match the one cellForItemAtIndexPath() dequeues with.
    kinds->registerClass<UICollectionViewCell>(QStringLiteral("kind"));
    kinds->setDataSource(this);
    kinds->setDelegate(this);
    table_->setTableHeaderView(kinds);

    header_ = new RefreshHeader(this, [this] { refreshed(); });
    table_->setRefreshHeader(header_);
    footer_ = new RefreshAutoFooter(this, [this] { loadedMore(); });
    table_->setRefreshFooter(footer_);

    regions_ = new UIPickerView(QRectF(0, Style::kScreenHeight - UIPickerView::kDefaultHeight, Style::kScreenWidth,
                                       UIPickerView::kDefaultHeight));
    regions_->setBackgroundColor(Style::groupTableViewBackgroundColor());
    regions_->setDataSource(this);
    regions_->setDelegate(this);
    // The wheel starts hidden, which toggleRegions() reads as its closed state.
    regions_->setHidden(true);
    view()->addSubview(regions_);
    navigationItem()->setRightBarButtonItem(new UIBarButtonItem(
        QStringLiteral("地区"), UIBarButtonItem::ItemStyle::Plain, this, [this] { toggleRegions(); }));
}

void DemoTableScreen::refreshed()
{
    // The rows stay as they are; only the count changes, so the first pull titles the screen
    // 已刷新1次. The header is told to end here because no request is under way that would do it
    // later.
    ++refreshes_;
    setTitle(QStringLiteral("已刷新%1次").arg(refreshes_));
    header_->endRefreshing();
}

void DemoTableScreen::loadedMore()
{
    // Numbering goes on from the present row count: with the forty first rows in place this
    // appends 客户41 to 客户50.
    rows_ += customers(int(rows_.size()) + 1, kMorePage);
    table_->reloadData();
    // Ending with "no more data" makes this the last page.
    footer_->endRefreshingWithNoMoreData();
}

void DemoTableScreen::toggleRegions()
{
    // The wheel takes the bottom of the screen, as the keyboard would; the list ends above it.
    const bool show = regions_->isHidden();
    regions_->setHidden(!show);
    // Opening the wheel puts the list's end at the wheel's top edge, closing it puts it back at
    // the screen's bottom. The height is that bottom less the bars, as the frame starts below
    // them.
    const double bottom = show ? regions_->frame().top() : Style::kScreenHeight;
    table_->setFrame(QRectF(0, Style::kTopBarsHeight, Style::kScreenWidth, bottom - Style::kTopBarsHeight));
}

int DemoTableScreen::numberOfRowsInSection(UITableView*, int) { return int(rows_.size()); }

UITableViewCell* DemoTableScreen::cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    UITableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("customer"));
    // A new cell is made only when none is free for reuse. Text and accessory are set either way,
    // because a reused cell still shows its former row.
    if (!cell)
        cell = new UITableViewCell(UITableViewCell::CellStyle::Default, QStringLiteral("customer"));
    cell->textLabel()->setText(rows_.value(indexPath.row));
    cell->setAccessoryType(UITableViewCell::AccessoryType::DisclosureIndicator);
    return cell;
}

// Every row may be edited, which lets a swipe reach commitEditingStyle().
bool DemoTableScreen::canEditRowAtIndexPath(UITableView*, const IndexPath&) { return true; }

void DemoTableScreen::commitEditingStyle(UITableView* tableView, UITableViewCell::EditingStyle editingStyle,
                                         const IndexPath& indexPath)
{
    // Styles other than Delete and a row past the end change nothing.
    if (editingStyle != UITableViewCell::EditingStyle::Delete || indexPath.row >= rows_.size())
        return;
    // The entry leaves rows_ before the table is told, so numberOfRowsInSection() already gives
    // the new count when the row is taken out.
    rows_.removeAt(indexPath.row);
    tableView->deleteRowsAtIndexPaths({indexPath}, UITableView::RowAnimation::Fade);
}

void DemoTableScreen::didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    setTitle(QStringLiteral("选中：%1").arg(rows_.value(indexPath.row)));
    tableView->deselectRowAtIndexPath(indexPath, true);
}

int DemoTableScreen::numberOfItemsInSection(UICollectionView*, int) { return int(kKinds.size()); }

UICollectionViewCell* DemoTableScreen::cellForItemAtIndexPath(UICollectionView* collectionView,
                                                              const IndexPath& indexPath)
{
    UICollectionViewCell* cell =
        collectionView->dequeueReusableCellWithReuseIdentifier(QStringLiteral("kind"), indexPath);
    // A fresh cell has no tagged view, so the label and the fixed looks are made once per cell; a
    // reused cell skips to the text and border.
    auto* label = qobject_cast<UILabel*>(cell->contentView()->viewWithTag(kKindLabelTag));
    if (!label) {
        cell->setBackgroundColor(Style::whiteColor());
        cell->setCornerRadius(14);
        cell->setBorderColor(Style::themeColor());
        label = new UILabel(cell->contentView()->bounds(), cell->contentView());
        label->setTag(kKindLabelTag);
        // The label follows the content view when the cell is resized.
        label->setAutoresizingMask(UIView::FlexibleWidth | UIView::FlexibleHeight);
        label->setTextAlignment(NSTextAlignment::Center);
        label->setFont(Style::systemFont(13));
        label->setTextColor(Style::titleColor());
    }
    label->setText(kKinds.value(indexPath.item()));
    // Set on each use, since the cell may last have framed another kind. This also frames a
    // selected kind that was off screen and comes back.
    cell->setBorderWidth(collectionView->indexPathsForSelectedItems().contains(indexPath) ? 1 : 0);
    return cell;
}

// Only visible cells are changed here; the others get their border from cellForItemAtIndexPath()
// when they are next asked for.
void DemoTableScreen::didSelectItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath)
{
    // The chosen kind is framed in the theme colour.
    for (UICollectionViewCell* cell : collectionView->visibleCells())
        cell->setBorderWidth(collectionView->indexPathForCell(cell) == indexPath ? 1 : 0);
    setTitle(QStringLiteral("分类：%1").arg(kKinds.value(indexPath.item())));
}

int DemoTableScreen::numberOfRowsInComponent(UIPickerView*, int) { return int(kRegions.size()); }

// The component is ignored, as the same regions serve whichever one asks; a row out of range gives
// an empty title.
QString DemoTableScreen::titleForRow(UIPickerView*, int row, int) { return kRegions.value(row); }

void DemoTableScreen::didSelectRow(UIPickerView*, int row, int)
{
    setTitle(QStringLiteral("地区：%1").arg(kRegions.value(row)));
}
