#pragma once

#include "ui/UICollectionView.h"
#include "ui/UICollectionViewDataSource.h"
#include "ui/UICollectionViewDelegate.h"

#include <QVariantList>

// The grid of action tiles that opens below the chat bar instead of the
// keyboard. It carries its own tile list (`dataArr`, tile dictionaries as
// UIAppCollectionViewCell reads them) and is, until an owner takes over,
// its own data source and delegate. An owner that answers the count and
// the taps itself hands the cell, highlight, size and inset questions back
// to the operations below, so its list and this one must agree.
class UIMoreCollectionView final : public UICollectionView,
                                   public UICollectionViewDataSource,
                                   public UICollectionViewDelegateFlowLayout {
    Q_OBJECT
public:
    static constexpr const char* kCellIdentifier = "AppCell";
    static constexpr double kItemWidth = 60;
    static constexpr double kItemHeight = 88;
    static constexpr double kInset = 15;

    // A null layout: a new flow layout.
    explicit UIMoreCollectionView(const QRectF& frame = {}, UICollectionViewLayout* layout = nullptr,
                                  QWidget* parent = nullptr);
    ~UIMoreCollectionView() override;

    QVariantList dataArr;
    // The four tiles of a panel on its own: 相册, 拍照, 小视频, 位置.
    static QVariantList defaultTiles();
    // A tile dictionary with the panel's defaults for the keys not given.
    static QVariantMap tile(const QString& title, const QString& imageName, int id);

    using UICollectionView::cellForItemAtIndexPath;
    int numberOfItemsInSection(UICollectionView* collectionView, int section) override;
    UICollectionViewCell* cellForItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath) override;
    void didHighlightItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath) override;
    void didUnhighlightItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath) override;
    QSizeF sizeForItemAtIndexPath(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                  const IndexPath& indexPath) override;
    QMarginsF insetForSectionAtIndex(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                     int section) override;

private:
    void setHighlighted(const IndexPath& indexPath, bool highlighted);
};
