/*
 * Shows a grid of action tiles from dataArr, serving as its own data source and delegate from
 * construction on. The collection view asks it for the count and for cells, and a cell is filled
 * from the dictionary at its row; size and insets are constants. Highlight callbacks go to the
 * icon button of the tile on screen, and a selection is just logged here.
 */
#include "toolkit/cells/UIMoreCollectionView.h"

#include "foundation/DebugLog.h"
#include "toolkit/cells/UIAppCollectionViewCell.h"
#include "ui/UIButton.h"

namespace {

const QColor kGrey(145, 145, 145);
const QColor kTextColor(100, 100, 100);

} // namespace

UIMoreCollectionView::UIMoreCollectionView(const QRectF& frame, UICollectionViewLayout* layout, QWidget* parent)
    : UICollectionView(frame, layout, parent)
{
    registerNib(QString::fromLatin1(UIAppCollectionViewCell::kResourceName), QString::fromLatin1(kCellIdentifier));
    dataArr = defaultTiles();
    setDataSource(this);
    setDelegate(this);
}

UIMoreCollectionView::~UIMoreCollectionView()
{
    // UICollectionView is the first base and is destroyed last, after the data source and delegate
    // parts of this object, so it must not keep pointers to them.
    setDataSource(nullptr);
    setDelegate(nullptr);
}

// The valid "tintColor" also makes the cell mark its caption button selected, and "enabled" must
// be 1 or the icon gets the grey fill. The cell does not read "id".
QVariantMap UIMoreCollectionView::tile(const QString& title, const QString& imageName, int id)
{
    return {{"title", title},
            {"badageNumber", 0},
            {"enabled", 1},
            {"imageName", imageName},
            {"bgColor", QColor(Qt::transparent)},
            {"borderColor", kGrey},
            {"tintColor", kGrey},
            {"textColor", kTextColor},
            {"id", id},
            {"type", QStringLiteral("image")}};
}

QVariantList UIMoreCollectionView::defaultTiles()
{
    return {tile(QStringLiteral("相册"), QStringLiteral("icon_mail_pic"), 1),
            tile(QStringLiteral("拍照"), QStringLiteral("icon_mail_photo"), 2),
            tile(QStringLiteral("小视频"), QStringLiteral("icon_mail_small_video"), 3),
            tile(QStringLiteral("位置"), QStringLiteral("icon_mail_small_location"), 4)};
}

int UIMoreCollectionView::numberOfItemsInSection(UICollectionView*, int) { return static_cast<int>(dataArr.size()); }

UICollectionViewCell* UIMoreCollectionView::cellForItemAtIndexPath(UICollectionView*, const IndexPath& indexPath)
{
    UICollectionViewCell* cell = dequeueReusableCellWithReuseIdentifier(QString::fromLatin1(kCellIdentifier), indexPath);
    // An owner may count more items than dataArr holds; such a row returns its cell without new
    // data instead of reading past the list.
    if (auto* tileCell = qobject_cast<UIAppCollectionViewCell*>(cell); tileCell && indexPath.row < dataArr.size())
        tileCell->updateDataDic(dataArr.at(indexPath.row).toMap());
    return cell;
}

// The tile on screen changes, never a cell from the reuse queue.
void UIMoreCollectionView::setHighlighted(const IndexPath& indexPath, bool highlighted)
{
    if (auto* cell = qobject_cast<UIAppCollectionViewCell*>(UICollectionView::cellForItemAtIndexPath(indexPath)))
        cell->imageButton()->setHighlighted(highlighted);
}

void UIMoreCollectionView::didHighlightItemAtIndexPath(UICollectionView*, const IndexPath& indexPath)
{
    setHighlighted(indexPath, true);
}

void UIMoreCollectionView::didUnhighlightItemAtIndexPath(UICollectionView*, const IndexPath& indexPath)
{
    setHighlighted(indexPath, false);
}

void UIMoreCollectionView::didSelectItemAtIndexPath(UICollectionView*, const IndexPath& indexPath)
{
    ZQLog(QStringLiteral("选择项目：%1").arg(indexPath.row));
}

QSizeF UIMoreCollectionView::sizeForItemAtIndexPath(UICollectionView*, UICollectionViewLayout*, const IndexPath&)
{
    // Icon, gap and caption take 60 + 6 + 20 = 86 points, which fit into the height of 88.
    return {kItemWidth, kItemHeight};
}

QMarginsF UIMoreCollectionView::insetForSectionAtIndex(UICollectionView*, UICollectionViewLayout*, int)
{
    return {kInset, kInset, kInset, kInset};
}
