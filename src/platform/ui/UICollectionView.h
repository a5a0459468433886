#pragma once

#include "foundation/IndexPath.h"
#include "ui/UICollectionReusableView.h"
#include "ui/UICollectionViewCell.h"
#include "ui/UICollectionViewDataSource.h"
#include "ui/UICollectionViewDelegate.h"
#include "ui/UICollectionViewLayout.h"
#include "ui/UIScrollView.h"
#include "ui/WeakDelegate.h"

#include <QFlags>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <functional>
#include <optional>

// A scrolling grid of items in sections, placed by a layout (a flow layout
// unless another is given). Only the items in view have cells: a cell that
// scrolls out goes to the reuse queue of its identifier and comes back from
// dequeueReusableCellWithReuseIdentifier() for another item. Section headers
// and footers are reused the same way.
//
// reloadData() forgets every cell shown and asks the data source again at
// the next layout (layoutIfNeeded(), or the accessors below, which lay out
// first).
//
// Touches: a finger on an item highlights it (when the delegate agrees);
// lifting it on the same item selects it. With multiple selection a tap on
// a selected item deselects it; with single selection selecting an item
// deselects the one before (both reported). Selecting and deselecting from
// code reports nothing.
//
// Ownership: the collection view owns its layout (unless the layout has
// another parent), its cells and supplementary views, and the views in its
// reuse queues. Cells made without a reuse identifier are removed (and so
// destroyed unless kept by their owner) when they scroll out.
class UICollectionView : public UIScrollView {
    Q_OBJECT
public:
    static constexpr const char* kElementKindSectionHeader = "UICollectionElementKindSectionHeader";
    static constexpr const char* kElementKindSectionFooter = "UICollectionElementKindSectionFooter";

    enum ScrollPositionFlag {
        ScrollPositionNone = 0,
        ScrollPositionTop = 1 << 0,
        ScrollPositionCenteredVertically = 1 << 1,
        ScrollPositionBottom = 1 << 2,
        ScrollPositionLeft = 1 << 3,
        ScrollPositionCenteredHorizontally = 1 << 4,
        ScrollPositionRight = 1 << 5,
    };
    Q_DECLARE_FLAGS(ScrollPosition, ScrollPositionFlag)

    using CellFactory = std::function<UICollectionViewCell*()>;
    using SupplementaryFactory = std::function<UICollectionReusableView*()>;

    // A null layout: a new flow layout.
    explicit UICollectionView(const QRectF& frame = {}, UICollectionViewLayout* layout = nullptr,
                              QWidget* parent = nullptr);
    ~UICollectionView() override;

    UICollectionViewLayout* collectionViewLayout() const;
    void setCollectionViewLayout(UICollectionViewLayout* layout);

    UICollectionViewDataSource* dataSource() const;
    void setDataSource(UICollectionViewDataSource* dataSource);
    UICollectionViewDelegate* delegate() const;
    // Also the scroll-view delegate.
    void setDelegate(UICollectionViewDelegate* delegate);

    // Fills the visible area behind every item; the collection view owns it.
    UIView* backgroundView() const;
    void setBackgroundView(UIView* view);

    // --- Reuse.
    void registerClass(const QString& identifier, CellFactory factory);
    template <typename Cell>
    void registerClass(const QString& identifier)
    {
        registerClass(identifier, [] { return new Cell(); });
    }
    // Cells made from the interface resource `resourceName` (ResourceRegistry);
    // the resource's first object must be a UICollectionViewCell.
    void registerNib(const QString& resourceName, const QString& identifier);
    void registerClassForSupplementaryView(const QString& kind, const QString& identifier,
                                           SupplementaryFactory factory);
    template <typename View>
    void registerClassForSupplementaryView(const QString& kind, const QString& identifier)
    {
        registerClassForSupplementaryView(kind, identifier, [] { return new View(); });
    }
    void registerNibForSupplementaryView(const QString& resourceName, const QString& kind,
                                         const QString& identifier);
    // A queued cell (after prepareForReuse), else a new one of the registered
    // kind; never null: an unregistered identifier gives a plain cell (logged).
    UICollectionViewCell* dequeueReusableCellWithReuseIdentifier(const QString& identifier,
                                                                 const IndexPath& indexPath);
    UICollectionReusableView* dequeueReusableSupplementaryViewOfKind(const QString& kind,
                                                                     const QString& identifier,
                                                                     const IndexPath& indexPath);
    // Cells alive for this view: shown or queued (tests).
    int liveCellCount() const;

    // --- Data.
    void reloadData();
    void reloadSections(const QList<int>& sections);
    void reloadItemsAtIndexPaths(const QList<IndexPath>& indexPaths);
    int numberOfSections();
    int numberOfItemsInSection(int section);

    // --- Visible items and geometry (content coordinates).
    UICollectionViewCell* cellForItemAtIndexPath(const IndexPath& indexPath);
    QList<UICollectionViewCell*> visibleCells();
    QList<IndexPath> indexPathsForVisibleItems();
    std::optional<IndexPath> indexPathForCell(const UICollectionViewCell* cell);
    std::optional<IndexPath> indexPathForItemAtPoint(const QPointF& point);
    std::optional<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& indexPath);
    // The header or footer shown for a section, or null.
    UICollectionReusableView* supplementaryViewForElementKind(const QString& kind, const IndexPath& indexPath);

    // --- Scrolling. Scrolls so that the item stands at `position` (the
    // default, None, scrolls the least distance that shows it), within the
    // content's scroll range.
    void scrollToItemAtIndexPath(const IndexPath& indexPath, ScrollPosition position, bool animated);

    // --- Selection.
    bool allowsSelection() const;
    void setAllowsSelection(bool allows);
    bool allowsMultipleSelection() const;
    // Switching multiple selection off keeps only the latest selected item.
    void setAllowsMultipleSelection(bool allows);
    // In the order the items were selected.
    QList<IndexPath> indexPathsForSelectedItems() const;
    // Selects without telling the delegate; None deselects every item. With
    // single selection the item selected before is deselected.
    void selectItemAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated, ScrollPosition position);
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);
    // Acts as a tap of the user on the item: highlight, then select (or
    // deselect), asking and telling the delegate.
    void tapItemAtIndexPath(const IndexPath& indexPath);

    void layoutSubviews() override;

protected:
    void touchesBegan(const UITouch& touch) override;
    void touchesEnded(const UITouch& touch) override;
    void touchesCancelled(const UITouch& touch) override;
    void contentOffsetDidChange() override;

private:
    struct SupplementaryKey {
        QString kind;
        IndexPath indexPath;
        bool operator<(const SupplementaryKey& other) const
        {
            return kind != other.kind ? kind < other.kind : indexPath < other.indexPath;
        }
    };

    void init(UICollectionViewLayout* layout);
    void ensureData();
    void ensureLaidOut();
    void prepareLayoutIfNeeded();
    void layoutNow();
    void layoutVisible();
    void recycle(UICollectionReusableView* view, const QString& queueKey);
    UICollectionReusableView* takeQueued(const QString& queueKey);
    template <typename View, typename Factory>
    View* dequeue(const QString& queueKey, const QString& identifier, const Factory& factory);
    void dropAllVisible();
    bool isValid(const IndexPath& indexPath) const;
    void setItemSelected(const IndexPath& indexPath, bool selected);
    void selectByUser(const IndexPath& indexPath);
    void setPressed(const std::optional<IndexPath>& indexPath);
    static QString supplementaryQueueKey(const QString& kind, const QString& identifier);

    QPointer<UICollectionViewLayout> layout_;
    WeakDelegate<UICollectionViewDataSource> dataSource_;
    WeakDelegate<UICollectionViewDelegate> delegate_;
    QPointer<UIView> backgroundView_;

    QHash<QString, CellFactory> cellFactories_;
    QHash<QString, SupplementaryFactory> supplementaryFactories_;   // by "kind/identifier"
    QHash<QString, QList<QPointer<UICollectionReusableView>>> queues_;

    bool needsReload_ = true;
    QList<int> itemCounts_;
    QSizeF preparedSize_{-1, -1};
    QMap<IndexPath, QPointer<UICollectionViewCell>> visible_;
    QMap<SupplementaryKey, QPointer<UICollectionReusableView>> visibleSupplementary_;
    bool inLayout_ = false;

    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    QList<IndexPath> selected_;
    std::optional<IndexPath> pressed_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(UICollectionView::ScrollPosition)
