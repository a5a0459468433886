/*
 * Shows the items of a data source while holding views just for the elements its layout reports
 * inside the bounds. Data calls mark things stale: reloadData() raises needsReload_, ensureData()
 * later asks for the counts, prepareLayoutIfNeeded() runs the layout on them and sets the content
 * size, and layoutVisible() recycles the views that left before fetching the ones that came in.
 * Layout passes and offset changes both enter through layoutNow(), which lets one pass run at a
 * time. Touches work on index paths kept in pressed_ and selected_, so highlight and selection do
 * not depend on a cell being on screen.
 */
#include "ui/UICollectionView.h"

#include "foundation/DebugLog.h"
#include "ui/ResourceRegistry.h"
#include "ui/UICollectionViewFlowLayout.h"

#include <QSet>
#include <algorithm>

UICollectionView::UICollectionView(const QRectF& frame, UICollectionViewLayout* layout, QWidget* parent)
    : UIScrollView(frame, parent)
{
    init(layout);
}

UICollectionView::~UICollectionView() = default;

void UICollectionView::init(UICollectionViewLayout* layout)
{
    setCollectionViewLayout(layout);
    // The insets narrow the width a flow lays its lines in.
    connect(this, &UIScrollView::contentInsetChanged, this, [this] {
        if (layout_) layout_->invalidateLayout();
    });
}

// --- Layout object, data source, delegate -------------------------------------

UICollectionViewLayout* UICollectionView::collectionViewLayout() const
{
    return layout_;
}

void UICollectionView::setCollectionViewLayout(UICollectionViewLayout* layout)
{
    if (!layout) layout = new UICollectionViewFlowLayout(this);
    // Setting the same layout again must stop here, or the next line would schedule the layout
    // still in use for deletion.
    if (layout == layout_) return;
    // A layout parented elsewhere belongs to that parent and is just let go. deleteLater() keeps
    // the old object alive until control returns to the event loop, in case one of its own methods
    // led here.
    if (layout_ && layout_->parent() == this) layout_->deleteLater();
    if (!layout->parent()) layout->setParent(this);
    layout_ = layout;
    layout_->attach(this);
    setNeedsLayout();
}

UICollectionViewDataSource* UICollectionView::dataSource() const
{
    return dataSource_.get();
}

void UICollectionView::setDataSource(UICollectionViewDataSource* dataSource)
{
    dataSource_.set(dataSource);
    // Cells of the old source are dropped at once; the new source is asked for its counts in
    // ensureData().
    reloadData();
}

UICollectionViewDelegate* UICollectionView::delegate() const
{
    return delegate_.get();
}

void UICollectionView::setDelegate(UICollectionViewDelegate* delegate)
{
    delegate_.set(delegate);
    // The base class gets the same object for its scroll callbacks, while delegate_ serves the
    // item callbacks, so the two must be set together.
    UIScrollView::setDelegate(delegate);
    // A flow layout reads its values from the delegate.
    if (layout_) layout_->invalidateLayout();
}

UIView* UICollectionView::backgroundView() const
{
    return backgroundView_;
}

void UICollectionView::setBackgroundView(UIView* view)
{
    // Without this return, setting the current view again would take it out of the view tree
    // first.
    if (view == backgroundView_) return;
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = view;
    if (view) {
        // Index 0 puts it beneath the cells. layoutVisible() fits its frame again on each pass,
        // because the bounds move with the content offset.
        insertSubview(view, 0);
        view->setFrame(bounds());
    }
}

// --- Reuse ---------------------------------------------------------------------

void UICollectionView::registerClass(const QString& identifier, CellFactory factory)
{
    // Registering an identifier again replaces its factory, but cells already queued under it are
    // still handed out first.
    cellFactories_.insert(identifier, std::move(factory));
}

void UICollectionView::registerNib(const QString& resourceName, const QString& identifier)
{
    // The resource is loaded when the factory runs, not here, so a wrong name shows up at the
    // first dequeue that finds the queue empty.
    registerClass(identifier, [resourceName] { return ResourceRegistry::shared().makeView<UICollectionViewCell>(resourceName); });
}

void UICollectionView::registerClassForSupplementaryView(const QString& kind, const QString& identifier,
                                                         SupplementaryFactory factory)
{
    supplementaryFactories_.insert(supplementaryQueueKey(kind, identifier), std::move(factory));
}

void UICollectionView::registerNibForSupplementaryView(const QString& resourceName, const QString& kind,
                                                       const QString& identifier)
{
    registerClassForSupplementaryView(kind, identifier,
                                      [resourceName] { return ResourceRegistry::shared().makeView<UICollectionReusableView>(resourceName); });
}

UICollectionViewCell* UICollectionView::dequeueReusableCellWithReuseIdentifier(const QString& identifier,
                                                                               const IndexPath&)
{
    // Cells are queued under the bare identifier, which is also what recycle() is given for them.
    // An unregistered identifier yields an empty factory, which dequeue() checks for.
    return dequeue<UICollectionViewCell>(identifier, identifier, cellFactories_.value(identifier));
}

UICollectionReusableView* UICollectionView::dequeueReusableSupplementaryViewOfKind(const QString& kind,
                                                                                   const QString& identifier,
                                                                                   const IndexPath&)
{
    // The view itself stores the identifier alone, so whoever recycles it has to build this same
    // key again from its kind.
    const QString key = supplementaryQueueKey(kind, identifier);
    return dequeue<UICollectionReusableView>(key, identifier, supplementaryFactories_.value(key));
}

template <typename View, typename Factory>
View* UICollectionView::dequeue(const QString& queueKey, const QString& identifier, const Factory& factory)
{
    if (auto* queued = qobject_cast<View*>(takeQueued(queueKey))) {
        // Runs before the data source gets the view, so whatever it resets cannot wipe the new
        // item's content. A queued view is still a subview and needs no adding.
        queued->prepareForReuse();
        return queued;
    }
    // A missing factory and a factory that returns null end in the same fallback, a plain view, so
    // callers need no null check.
    View* view = factory ? factory() : nullptr;
    if (!view) {
        ZQLog(QStringLiteral("nothing registered for the reuse identifier %1").arg(queueKey));
        view = new View();
    }
    // recycle() relies on this: a view with an empty identifier is removed instead of queued.
    view->setReuseIdentifier(identifier);
    view->setHidden(true); // shown once the layout places it
    addSubview(view);
    return view;
}

int UICollectionView::liveCellCount() const
{
    // Queued cells are counted too, since recycle() hides them but leaves them as subviews.
    int count = 0;
    for (QObject* child : children()) {
        if (qobject_cast<UICollectionViewCell*>(child)) ++count;
    }
    return count;
}

UICollectionReusableView* UICollectionView::takeQueued(const QString& queueKey)
{
    auto found = queues_.find(queueKey);
    if (found == queues_.end()) return nullptr;
    // Takes the view queued last, skipping entries whose view was destroyed while it waited. With
    // A and a destroyed B in the queue, B is popped and found null, then A is returned.
    while (!found->isEmpty()) {
        const QPointer<UICollectionReusableView> view = found->takeLast();
        if (view) return view;
    }
    return nullptr;
}

void UICollectionView::recycle(UICollectionReusableView* view, const QString& queueKey)
{
    if (!view) return;
    if (view->reuseIdentifier().isEmpty()) {
        view->removeFromSuperview();
        return;
    }
    // Hidden rather than removed, so it stays owned by this view and can come back without being
    // added again.
    view->setHidden(true);
    queues_[queueKey].append(view);
}

QString UICollectionView::supplementaryQueueKey(const QString& kind, const QString& identifier)
{
    // Including the kind lets a header and a footer share an identifier without sharing a queue:
    // kind "K" with identifier "title" gives "K/title".
    return kind + QLatin1Char('/') + identifier;
}

// --- Data ------------------------------------------------------------------------

void UICollectionView::reloadData()
{
    // Raised before the cells are dropped, so a delegate that asks for counts in
    // didEndDisplayingCell() gets those of the new data.
    needsReload_ = true;
    // An old index path may stand for a different item in the new data, so neither selection nor
    // press carries over. The delegate is not told.
    selected_.clear();
    pressed_.reset();
    dropAllVisible();
    if (layout_) layout_->invalidateLayout();
    setNeedsLayout();
}

void UICollectionView::reloadSections(const QList<int>& sections)
{
    // The counts of all sections are asked for again, but just the cells of the given sections are
    // dropped. With sections {1}, a cell shown for section 0 stays as it is. Selections survive as
    // long as their index path still exists.
    needsReload_ = true;
    // Walks a copy, because the loop removes entries and the delegate callback may change visible_
    // as well.
    const QMap<IndexPath, QPointer<UICollectionViewCell>> shown = visible_;
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        if (!sections.contains(it.key().section)) continue;
        visible_.remove(it.key());
        if (UICollectionViewCell* cell = it.value()) {
            if (auto* d = delegate_.get()) d->didEndDisplayingCell(this, cell, it.key());
            recycle(cell, cell->reuseIdentifier());
        }
    }
    if (layout_) layout_->invalidateLayout();
    setNeedsLayout();
}

void UICollectionView::reloadItemsAtIndexPaths(const QList<IndexPath>& indexPaths)
{
    for (const IndexPath& indexPath : indexPaths) {
        // Taking the entry out is what makes the next pass treat the item as new and ask the data
        // source for a cell. Counts are not asked for again, so this suits changed content, not
        // added or removed items. Items not on screen are skipped, as they have no cell to
        // replace.
        const QPointer<UICollectionViewCell> cell = visible_.take(indexPath);
        if (!cell) continue;
        if (auto* d = delegate_.get()) d->didEndDisplayingCell(this, cell, indexPath);
        recycle(cell, cell->reuseIdentifier());
    }
    if (layout_) layout_->invalidateLayout();
    setNeedsLayout();
}

int UICollectionView::numberOfSections()
{
    ensureData();
    return int(itemCounts_.size());
}

int UICollectionView::numberOfItemsInSection(int section)
{
    ensureData();
    return section >= 0 && section < itemCounts_.size() ? itemCounts_[section] : 0;
}

void UICollectionView::ensureData()
{
    if (!needsReload_) return;
    // Lowered before the source is called: a source that asks this view for its counts from inside
    // its callback would otherwise start the loading over without end.
    needsReload_ = false;
    itemCounts_.clear();
    UICollectionViewDataSource* source = dataSource_.get();
    const int sections = source ? qMax(0, source->numberOfSectionsInCollectionView(this)) : 0;
    for (int section = 0; section < sections; ++section) {
        // Fetched again for each section because the callbacks run outside code; once the source
        // is gone, the remaining sections count as empty.
        source = dataSource_.get();
        itemCounts_.append(source ? qMax(0, source->numberOfItemsInSection(this, section)) : 0);
    }
    // Selections the new data no longer has go.
    selected_.removeIf([this](const IndexPath& indexPath) { return !isValid(indexPath); });
    if (layout_) layout_->invalidateLayout();
}

// Checks against the counts already loaded and does not load them, so callers that may run early
// call ensureData() first. With counts {3, 0}, section 0 row 2 is valid, while section 0 row 3 and
// section 1 row 0 are not.
bool UICollectionView::isValid(const IndexPath& indexPath) const
{
    return indexPath.section >= 0 && indexPath.section < itemCounts_.size() && indexPath.row >= 0
        && indexPath.row < itemCounts_[indexPath.section];
}

// --- Layout --------------------------------------------------------------------------

void UICollectionView::prepareLayoutIfNeeded()
{
    // Must precede the isInvalid() test below, since freshly loaded counts invalidate the layout.
    ensureData();
    if (!layout_) return;
    // Compares the size alone: scrolling moves the origin and must not force a new layout. The
    // initial size of -1 by -1 makes the first call prepare in any case.
    if (bounds().size() != preparedSize_) {
        preparedSize_ = bounds().size();
        layout_->invalid_ = true;
    }
    if (!layout_->isInvalid()) return;
    layout_->prepareLayout();
    layout_->didPrepare();
    // Read after prepareLayout(), so the scroll range follows the positions just computed.
    setContentSize(layout_->collectionViewContentSize());
}

void UICollectionView::layoutSubviews()
{
    UIScrollView::layoutSubviews();
    layoutNow();
}

void UICollectionView::contentOffsetDidChange()
{
    UIScrollView::contentOffsetDidChange();
    // Lays out at once instead of waiting for a layout pass, so items scrolled into view get their
    // cells in the same step.
    layoutNow();
}

void UICollectionView::layoutNow()
{
    // Code called during a pass can lead back here, through an offset change or a data source that
    // calls visibleCells(). The inner call returns and sees the views placed so far; the outer
    // pass finishes the work.
    if (inLayout_) return;
    inLayout_ = true;
    prepareLayoutIfNeeded();
    layoutVisible();
    inLayout_ = false;
}

void UICollectionView::ensureLaidOut()
{
    layoutIfNeeded();
    // layoutIfNeeded() may find no layout pending; running the pass regardless makes visible_
    // match the current bounds before an accessor reads it.
    layoutNow();
}

void UICollectionView::layoutVisible()
{
    if (backgroundView_) backgroundView_->setFrame(bounds());
    if (!layout_) return;
    const QList<UICollectionViewLayoutAttributes> shown = layout_->layoutAttributesForElementsInRect(bounds());

    QSet<IndexPath> wantedItems;
    QSet<QString> wantedSupplementary;
    // SupplementaryKey has an order but no hash, so the set holds strings instead: kind "K" in
    // section 2, row 0 becomes "K/2/0".
    const auto supplementaryId = [](const QString& kind, const IndexPath& indexPath) {
        return kind + QLatin1Char('/') + QString::number(indexPath.section) + QLatin1Char('/')
            + QString::number(indexPath.row);
    };
    for (const UICollectionViewLayoutAttributes& attributes : shown) {
        if (attributes.isCell()) wantedItems.insert(attributes.indexPath);
        else wantedSupplementary.insert(supplementaryId(attributes.elementKind, attributes.indexPath));
    }

    // Views that left the screen go to their queues.
    const QMap<IndexPath, QPointer<UICollectionViewCell>> cells = visible_;
    // Recycling comes before fetching so that a cell leaving at one edge can serve an item
    // entering at the other in the same pass. The loop walks a copy because entries are removed on
    // the way.
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        // An entry whose cell was destroyed elsewhere is dropped even when its item is still
        // wanted, so the loop further down asks for a new cell.
        if (it.value() && wantedItems.contains(it.key())) continue;
        visible_.remove(it.key());
        if (UICollectionViewCell* cell = it.value()) {
            // The delegate is told while the cell still shows its item; recycle() then hides it or
            // removes it.
            if (auto* d = delegate_.get()) d->didEndDisplayingCell(this, cell, it.key());
            recycle(cell, cell->reuseIdentifier());
        }
    }
    const QMap<SupplementaryKey, QPointer<UICollectionReusableView>> views = visibleSupplementary_;
    for (auto it = views.begin(); it != views.end(); ++it) {
        if (it.value() && wantedSupplementary.contains(supplementaryId(it.key().kind, it.key().indexPath))) continue;
        visibleSupplementary_.remove(it.key());
        if (UICollectionReusableView* view = it.value())
            recycle(view, supplementaryQueueKey(it.key().kind, view->reuseIdentifier()));
    }

    for (const UICollectionViewLayoutAttributes& attributes : shown) {
        if (attributes.isCell()) {
            const IndexPath& indexPath = attributes.indexPath;
            // The source is not asked for an item beyond its own counts, even if the layout
            // reports one.
            if (!isValid(indexPath)) continue;
            UICollectionViewCell* cell = visible_.value(indexPath);
            const bool fresh = !cell;
            if (fresh) {
                UICollectionViewDataSource* source = dataSource_.get();
                cell = source ? source->cellForItemAtIndexPath(this, indexPath) : nullptr;
                if (!cell) {
                    ZQLog(QStringLiteral("no cell for item %1 of section %2").arg(indexPath.row).arg(indexPath.section));
                    // Nothing is entered in visible_, so the next pass asks for this item again.
                    continue;
                }
                // A dequeued cell is already a subview; one the data source made itself is not.
                if (cell->superview() != this) addSubview(cell);
                // From here on setItemSelected() and setPressed() can find the cell.
                visible_.insert(indexPath, cell);
            }
            // Applied to cells already shown too, as the layout may have moved them. Setting
            // hidden also reveals a cell that dequeue() handed out hidden.
            cell->setFrame(attributes.frame);
            cell->setHidden(attributes.hidden);
            cell->setAlpha(attributes.alpha);
            cell->applyLayoutAttributes(attributes);
            if (fresh) {
                // A reused cell may still carry the state of its former item, so both flags are
                // set from the index path, off as well as on.
                cell->setHighlighted(pressed_ == indexPath);
                cell->setSelected(selected_.contains(indexPath));
                // Comes last, so the delegate finds the cell placed and in its final state, and
                // its own changes are not overwritten.
                if (auto* d = delegate_.get()) d->willDisplayCell(this, cell, indexPath);
            }
        } else {
            const SupplementaryKey key{attributes.elementKind, attributes.indexPath};
            UICollectionReusableView* view = visibleSupplementary_.value(key);
            if (!view) {
                UICollectionViewDataSource* source = dataSource_.get();
                view = source ? source->viewForSupplementaryElementOfKind(this, attributes.elementKind,
                                                                          attributes.indexPath)
                              : nullptr;
                // Null means the element has no view here, which is not logged as it is for a
                // cell.
                if (!view) continue;
                if (view->superview() != this) addSubview(view);
                visibleSupplementary_.insert(key, view);
            }
            view->setFrame(attributes.frame);
            view->setHidden(attributes.hidden);
            view->applyLayoutAttributes(attributes);
        }
    }
}

void UICollectionView::dropAllVisible()
{
    const QMap<IndexPath, QPointer<UICollectionViewCell>> cells = visible_;
    // Emptied before the callbacks, so the delegate does not find cells listed as shown while they
    // are being recycled.
    visible_.clear();
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        if (UICollectionViewCell* cell = it.value()) {
            if (auto* d = delegate_.get()) d->didEndDisplayingCell(this, cell, it.key());
            recycle(cell, cell->reuseIdentifier());
        }
    }
    const QMap<SupplementaryKey, QPointer<UICollectionReusableView>> views = visibleSupplementary_;
    visibleSupplementary_.clear();
    for (auto it = views.begin(); it != views.end(); ++it) {
        if (UICollectionReusableView* view = it.value())
            recycle(view, supplementaryQueueKey(it.key().kind, view->reuseIdentifier()));
    }
}

// --- Visible items and geometry ---------------------------------------------------------

UICollectionViewCell* UICollectionView::cellForItemAtIndexPath(const IndexPath& indexPath)
{
    ensureLaidOut();
    // Null for an item outside the bounds, even a valid one; no cell is made just to answer.
    return visible_.value(indexPath);
}

QList<UICollectionViewCell*> UICollectionView::visibleCells()
{
    ensureLaidOut();
    QList<UICollectionViewCell*> cells;
    for (const auto& cell : std::as_const(visible_)) {
        if (cell) cells.append(cell);
    }
    return cells;
}

QList<IndexPath> UICollectionView::indexPathsForVisibleItems()
{
    ensureLaidOut();
    // In index path order, as the map is sorted by key, not in the order the cells appeared.
    return visible_.keys();
}

std::optional<IndexPath> UICollectionView::indexPathForCell(const UICollectionViewCell* cell)
{
    ensureLaidOut();
    // Searches shown cells alone, so a cell waiting in a queue has no index path.
    for (auto it = visible_.begin(); it != visible_.end(); ++it) {
        if (it.value() == cell) return it.key();
    }
    return std::nullopt;
}

std::optional<IndexPath> UICollectionView::indexPathForItemAtPoint(const QPointF& point)
{
    prepareLayoutIfNeeded();
    if (!layout_) return std::nullopt;
    // The layout is queried by rectangle, so the point becomes the centre of a 1 by 1 square: (10,
    // 20) gives 9.5 to 10.5 across and 19.5 to 20.5 down. The exact test below then drops
    // neighbours the square merely touches.
    const QRectF probe(point - QPointF(0.5, 0.5), QSizeF(1, 1));
    for (const UICollectionViewLayoutAttributes& attributes : layout_->layoutAttributesForElementsInRect(probe)) {
        if (attributes.isCell() && attributes.frame.contains(point) && isValid(attributes.indexPath))
            return attributes.indexPath;
    }
    return std::nullopt;
}

std::optional<UICollectionViewLayoutAttributes> UICollectionView::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath)
{
    prepareLayoutIfNeeded();
    return layout_ ? layout_->layoutAttributesForItemAtIndexPath(indexPath) : std::nullopt;
}

UICollectionReusableView* UICollectionView::supplementaryViewForElementKind(const QString& kind,
                                                                            const IndexPath& indexPath)
{
    ensureLaidOut();
    return visibleSupplementary_.value(SupplementaryKey{kind, indexPath});
}

// --- Scrolling ----------------------------------------------------------------------

void UICollectionView::scrollToItemAtIndexPath(const IndexPath& indexPath, ScrollPosition position, bool animated)
{
    // The frame comes from the layout, not from a cell, so an item far off screen can be scrolled
    // to.
    const auto attributes = layoutAttributesForItemAtIndexPath(indexPath);
    if (!attributes) return;
    const QRectF item = attributes->frame;
    const QMarginsF inset = contentInset();
    const QSizeF visible(bounds().width() - inset.left() - inset.right(),
                         bounds().height() - inset.top() - inset.bottom());
    QPointF offset = contentOffset();

    // One axis: place the item at the start, centre or end of the visible
    // extent, or (no position given) move it just into view.
    const auto place = [](double current, double start, double length, double extent, double insetStart,
                          bool atStart, bool atCentre, bool atEnd) {
        // The first flag set wins. For an item at 500 with length 100, an extent of 400 and a
        // leading inset of 20, start gives 480, centre 330 and end 180; at 180 the visible part
        // runs from 200 to 600, where the item ends.
        if (atStart) return start - insetStart;
        if (atCentre) return start + length / 2 - extent / 2 - insetStart;
        if (atEnd) return start + length - extent - insetStart;
        // With no flag, an offset of 0 and the same extent and inset show 20 to 420. An item at
        // 100 to 200 leaves the offset alone, while one at 500 to 600 moves it to 180.
        if (start < current + insetStart) return start - insetStart;
        if (start + length > current + insetStart + extent) return start + length - extent - insetStart;
        return current;
    };
    // Each axis looks at its own flags, so a purely vertical position still moves x the least
    // distance that shows the item.
    offset.setY(place(offset.y(), item.top(), item.height(), visible.height(), inset.top(),
                      position.testFlag(ScrollPositionTop), position.testFlag(ScrollPositionCenteredVertically),
                      position.testFlag(ScrollPositionBottom)));
    offset.setX(place(offset.x(), item.left(), item.width(), visible.width(), inset.left(),
                      position.testFlag(ScrollPositionLeft), position.testFlag(ScrollPositionCenteredHorizontally),
                      position.testFlag(ScrollPositionRight)));
    const QPointF low = minimumContentOffset();
    const QPointF high = maximumContentOffset();
    // std::clamp needs a low bound not above the high one, so the high bound is raised to the low
    // one if it falls below it, and the offset then rests at the low end.
    offset.setX(std::clamp(offset.x(), low.x(), std::max(low.x(), high.x())));
    offset.setY(std::clamp(offset.y(), low.y(), std::max(low.y(), high.y())));
    setContentOffset(offset, animated);
}

// --- Selection ------------------------------------------------------------------------

bool UICollectionView::allowsSelection() const
{
    return allowsSelection_;
}

void UICollectionView::setAllowsSelection(bool allows)
{
    // Gates touches and tapItemAtIndexPath(); items already selected stay so, and selecting from
    // code still works.
    allowsSelection_ = allows;
}

bool UICollectionView::allowsMultipleSelection() const
{
    return allowsMultipleSelection_;
}

void UICollectionView::setAllowsMultipleSelection(bool allows)
{
    allowsMultipleSelection_ = allows;
    if (!allows && selected_.size() > 1) {
        // The list is in order of selection, so with A, B and C selected, A and B go and C stays.
        // It is a copy, since setItemSelected() edits selected_.
        const QList<IndexPath> extra = selected_.mid(0, selected_.size() - 1);
        for (const IndexPath& indexPath : extra) setItemSelected(indexPath, false);
    }
}

QList<IndexPath> UICollectionView::indexPathsForSelectedItems() const
{
    return selected_;
}

void UICollectionView::selectItemAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated,
                                             ScrollPosition position)
{
    ensureData();
    if (!indexPath) {
        const QList<IndexPath> all = selected_;
        for (const IndexPath& item : all) setItemSelected(item, false);
        return;
    }
    // Checked before anything is deselected, so an index path out of range leaves the selection
    // untouched.
    if (!isValid(*indexPath)) return;
    if (!allowsMultipleSelection_) {
        const QList<IndexPath> others = selected_;
        for (const IndexPath& other : others) {
            // Leaving out the target keeps an item that is already selected from being switched
            // off and on.
            if (other != *indexPath) setItemSelected(other, false);
        }
    }
    setItemSelected(*indexPath, true);
    // None means no scrolling here, whereas scrollToItemAtIndexPath() takes it as the least move.
    if (position != ScrollPositionNone) scrollToItemAtIndexPath(*indexPath, position, animated);
}

void UICollectionView::deselectItemAtIndexPath(const IndexPath& indexPath, bool)
{
    setItemSelected(indexPath, false);
}

// Changes the list and the shown cell together without telling the delegate; callers acting for
// the user report it themselves. An item with no cell on screen gets its look from selected_ when
// layoutVisible() fetches one. Selecting an item twice keeps its place in the order.
void UICollectionView::setItemSelected(const IndexPath& indexPath, bool selected)
{
    const bool was = selected_.contains(indexPath);
    if (selected && !was) selected_.append(indexPath);
    if (!selected && was) selected_.removeAll(indexPath);
    if (UICollectionViewCell* cell = visible_.value(indexPath)) {
        if (cell->isSelected() != selected) cell->setSelected(selected);
    }
}

void UICollectionView::tapItemAtIndexPath(const IndexPath& indexPath)
{
    // Loads the counts isValid() reads and gives an item in view its cell, so the highlight has
    // something to show on.
    ensureLaidOut();
    if (!allowsSelection_ || !isValid(indexPath)) return;
    auto* d = delegate_.get();
    if (d && !d->shouldHighlightItemAtIndexPath(this, indexPath)) return;
    // Pressing and releasing gives the cell and the delegate the same highlight and unhighlight
    // pair that a finger would.
    setPressed(indexPath);
    setPressed(std::nullopt);
    selectByUser(indexPath);
}

void UICollectionView::selectByUser(const IndexPath& indexPath)
{
    // Checked again because the highlight callbacks ran before this and may have changed the data.
    if (!isValid(indexPath)) return;
    if (allowsMultipleSelection_ && selected_.contains(indexPath)) {
        auto* d = delegate_.get();
        if (d && !d->shouldDeselectItemAtIndexPath(this, indexPath)) return;
        setItemSelected(indexPath, false);
        // The delegate is fetched anew after each call into outside code, as that call may have
        // cleared it.
        if ((d = delegate_.get())) d->didDeselectItemAtIndexPath(this, indexPath);
        return;
    }
    auto* d = delegate_.get();
    // Asked before the other items are deselected, so a refusal leaves the selection as it was.
    if (d && !d->shouldSelectItemAtIndexPath(this, indexPath)) return;
    if (!allowsMultipleSelection_) {
        const QList<IndexPath> others = selected_;
        for (const IndexPath& other : others) {
            // Tapping the one selected item again deselects nothing, yet
            // didSelectItemAtIndexPath() below is still sent.
            if (other == indexPath) continue;
            setItemSelected(other, false);
            if ((d = delegate_.get())) d->didDeselectItemAtIndexPath(this, other);
        }
    }
    // Set before the report, so a delegate that reads indexPathsForSelectedItems() sees the new
    // selection.
    setItemSelected(indexPath, true);
    if ((d = delegate_.get())) d->didSelectItemAtIndexPath(this, indexPath);
}

void UICollectionView::setPressed(const std::optional<IndexPath>& indexPath)
{
    if (pressed_ == indexPath) return;
    if (const std::optional<IndexPath> previous = pressed_) {
        // Cleared before the callbacks, so a call that comes back here finds nothing pressed and
        // does not report the same release twice. The old item is released before the new one is
        // pressed.
        pressed_.reset();
        if (UICollectionViewCell* cell = visible_.value(*previous)) cell->setHighlighted(false);
        if (auto* d = delegate_.get()) d->didUnhighlightItemAtIndexPath(this, *previous);
    }
    if (indexPath) {
        pressed_ = indexPath;
        if (UICollectionViewCell* cell = visible_.value(*indexPath)) cell->setHighlighted(true);
        if (auto* d = delegate_.get()) d->didHighlightItemAtIndexPath(this, *indexPath);
    }
}

// --- Touches ---------------------------------------------------------------------------

void UICollectionView::touchesBegan(const UITouch& touch)
{
    // Read before the base class handles the touch, which may itself end the deceleration.
    const bool wasMoving = isDecelerating();
    UIScrollView::touchesBegan(touch);
    // A finger that stops moving content does not pick an item.
    if (!allowsSelection_ || wasMoving) return;
    const std::optional<IndexPath> indexPath = indexPathForItemAtPoint(touch.locationInView(this));
    if (!indexPath) return;
    auto* d = delegate_.get();
    if (d && !d->shouldHighlightItemAtIndexPath(this, *indexPath)) return;
    setPressed(indexPath);
}

void UICollectionView::touchesEnded(const UITouch& touch)
{
    UIScrollView::touchesEnded(touch);
    // Copied because releasing the press clears pressed_. It is empty if no item took the touch or
    // a reload dropped the press, and then nothing is selected.
    const std::optional<IndexPath> pressed = pressed_;
    if (!pressed) return;
    // Released before the hit test, so the highlight goes even when the finger has slid off the
    // item.
    setPressed(std::nullopt);
    if (indexPathForItemAtPoint(touch.locationInView(this)) == pressed) selectByUser(*pressed);
}

void UICollectionView::touchesCancelled(const UITouch& touch)
{
    UIScrollView::touchesCancelled(touch);
    // Ends the highlight without going on to selectByUser(), so the selection stays unchanged.
    setPressed(std::nullopt);
}
