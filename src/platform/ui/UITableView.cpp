/*
 * Shows a scrolling list of rows grouped in sections, holding cells just for the rows in view and
 * reusing those that leave it. Answers from the data source and delegate become row and section
 * heights, geometry_ turns the heights into rectangles, and each layout pass compares these with
 * visible_, headers_ and footers_ to add, move or drop views. needsReload_ marks heights as stale,
 * geometryGeneration_ marks cells as stale, and inLayout_ stops callbacks from re-entering a pass.
 * Row and section changes are gathered into a batch, whose index mapping lets surviving cells,
 * heights and selection follow their rows. The pan gesture is shared between scrolling and a
 * sideways swipe that uncovers a row's delete button.
 */
#include "ui/UITableView.h"

#include "foundation/DebugLog.h"
#include "ui/RefreshFooter.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UIPanGestureRecognizer.h"
#include "ui/UITableViewHeaderFooterView.h"
#include "ui/UITableViewIndex.h"
#include "ui/UITableViewMenu.h"
#include "ui/ViewSlot.h"

#include <QLineF>
#include <QPainter>
#include <QSet>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr double kPlainSectionHeaderHeight = 22;
constexpr double kGroupedSectionHeaderHeight = 18;
constexpr double kGroupedSectionFooterHeight = 18;
constexpr double kSeparatorThickness = 0.5;
constexpr double kDefaultSeparatorInsetLeft = 15;
// Lower bound for the pool of parked cells, so that a table showing two or three tall rows still
// has spare cells for a change to short ones.
constexpr int kMinimumKeptCells = 16;
constexpr double kUpdateAnimationSeconds = 0.3;
constexpr double kSwipeAnimationSeconds = 0.25;
// Compared with the horizontal pan velocity when the finger lifts: beyond it in either direction,
// the direction of the flick decides instead of the distance covered.
constexpr double kSwipeFlickSpeed = 300;
// Bounds the loop in layoutVisible. A callback that asks for a reload in each pass would otherwise
// keep it running for ever; after the last pass the request stays in needsReload_ for a later
// layout.
constexpr int kMaximumLayoutPasses = 3;

void logProblem(const QString& text)
{
    ZQLog(QStringLiteral("UITableView: ") + text);
}

// Runs `step` from `from` to `to` over `seconds` (at once in tests), then `done`.
void animateValue(QObject* context, double from, double to, double seconds, const std::function<void(double)>& step,
                  const std::function<void()>& done)
{
    // On this path `done` has already run when the function returns, so callers must settle their
    // own state before calling, as finishSwipe does.
    if (UIView::animationsFinishImmediately() || seconds <= 0 || from == to) {
        step(to);
        if (done)
            done();
        return;
    }
    // The context is both parent of the animation and receiver of its signals, so destroying the
    // context ends the animation without `done` being called. After a normal finish
    // DeleteWhenStopped frees it.
    auto* animation = new QVariantAnimation(context);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(int(seconds * 1000));
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(animation, &QVariantAnimation::valueChanged, context,
                     [step](const QVariant& v) { step(v.toDouble()); });
    QObject::connect(animation, &QVariantAnimation::finished, context, [done] {
        if (done)
            done();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

// --- Construction -------------------------------------------------------------------

UITableView::UITableView(const QRectF& frame, Style style, QWidget* parent) : UIScrollView(frame, parent)
{
    init(style);
}

UITableView::~UITableView() = default;

// Writes the section heights straight into the fields. Going through the setters would raise
// headerHeightSet_ and footerHeightSet_, and automaticHeight could no longer tell a default from a
// height chosen by the owner.
void UITableView::init(Style style)
{
    style_ = style;
    setBackgroundColor(style == Style::Plain ? ::Style::whiteColor() : ::Style::groupTableViewBackgroundColor());
    sectionHeaderHeight_ = style == Style::Plain ? kPlainSectionHeaderHeight : kGroupedSectionHeaderHeight;
    sectionFooterHeight_ = style == Style::Plain ? kPlainSectionHeaderHeight : kGroupedSectionFooterHeight;
    separatorColor_ = ::Style::separatorColor();
    separatorInset_ = QMarginsF(kDefaultSeparatorInsetLeft, 0, 0, 0);
    setAlwaysBounceVertical(true);
    UITableViewMenu::install(this);
}

UITableView::Style UITableView::style() const { return style_; }

UITableViewDataSource* UITableView::dataSource() const { return dataSource_.get(); }

// The new source is not asked anything yet. Its counts are read at the next layout or by the first
// query that calls ensureData, so it may still be filling its data when it is set.
void UITableView::setDataSource(UITableViewDataSource* dataSource)
{
    dataSource_.set(dataSource);
    needsReload_ = true;
    setNeedsLayout();
}

UITableViewDelegate* UITableView::delegate() const { return delegate_.get(); }

// The object is stored twice: here for the table's own callbacks and in the base class for the
// scrolling ones. Row, header and footer heights may come from the delegate, so they have to be
// asked again.
void UITableView::setDelegate(UITableViewDelegate* delegate)
{
    delegate_.set(delegate);
    UIScrollView::setDelegate(delegate);
    needsReload_ = true;
    setNeedsLayout();
}

// --- Metrics and separators ------------------------------------------------------------

double UITableView::rowHeight() const { return rowHeight_; }

// Marks the heights as stale instead of recomputing them, so several setters in a row cost one
// rebuild. When the next layout finds the flag it runs a full reloadData, which also clears the
// selection.
void UITableView::heightsChanged()
{
    needsReload_ = true;
    setNeedsLayout();
}

// Heights do not depend on separators, so no reload is needed. The repaint is for the lines that
// drawRect paints itself below the last row.
void UITableView::separatorsChanged()
{
    ++geometryGeneration_;   // the cells take the new look at the next layout
    update();
    setNeedsLayout();
}

// A negative height brings back the default. Zero is kept as it is, and drawRect then paints no
// lines for empty rows.
void UITableView::setRowHeight(double height)
{
    rowHeight_ = height < 0 ? kDefaultRowHeight : height;
    heightsChanged();
}

double UITableView::sectionHeaderHeight() const { return sectionHeaderHeight_; }

// Any call counts as a choice, even with the default value. In a plain table setting 22 changes
// sections without a title from no header to one 22 high, because automaticHeight looks at
// headerHeightSet_.
void UITableView::setSectionHeaderHeight(double height)
{
    sectionHeaderHeight_ = qMax(0.0, height);
    headerHeightSet_ = true;
    heightsChanged();
}

double UITableView::sectionFooterHeight() const { return sectionFooterHeight_; }

void UITableView::setSectionFooterHeight(double height)
{
    sectionFooterHeight_ = qMax(0.0, height);
    footerHeightSet_ = true;
    heightsChanged();
}

double UITableView::estimatedRowHeight() const { return estimatedRowHeight_; }
void UITableView::setEstimatedRowHeight(double height) { estimatedRowHeight_ = height; }

UITableView::SeparatorStyle UITableView::separatorStyle() const { return separatorStyle_; }

void UITableView::setSeparatorStyle(SeparatorStyle style)
{
    separatorStyle_ = style;
    separatorsChanged();
}

QColor UITableView::separatorColor() const { return separatorColor_; }

void UITableView::setSeparatorColor(const QColor& color)
{
    separatorColor_ = color;
    separatorsChanged();
}

QMarginsF UITableView::separatorInset() const { return separatorInset_; }

void UITableView::setSeparatorInset(const QMarginsF& inset)
{
    separatorInset_ = inset;
    separatorsChanged();
}

QMarginsF UITableView::layoutMargins() const { return layoutMargins_; }
void UITableView::setLayoutMargins(const QMarginsF& margins) { layoutMargins_ = margins; }

// --- Views around the rows ------------------------------------------------------------

UIView* UITableView::tableHeaderView() const { return tableHeaderView_; }

// Only positions shift, so the geometry is placed again from the known row heights without asking
// the delegate. The height is taken from the view's frame, so it has to be set before this call.
void UITableView::setTableHeaderView(UIView* view)
{
    ViewSlot::replace(tableHeaderView_, view, [this](UIView* v) { addSubview(v); });
    placeGeometry();
    setNeedsLayout();
}

UIView* UITableView::tableFooterView() const { return tableFooterView_; }

void UITableView::setTableFooterView(UIView* view)
{
    ViewSlot::replace(tableFooterView_, view, [this](UIView* v) { addSubview(v); });
    placeGeometry();
    setNeedsLayout();
}

UIView* UITableView::backgroundView() const { return backgroundView_; }

void UITableView::setBackgroundView(UIView* view)
{
    const bool changed = ViewSlot::replace(backgroundView_, view, [this](UIView* v) {
        insertSubview(v, 0);
        v->setFrame(bounds());
        // Laid out at once in its place, whatever its owner changed in it before.
        v->setNeedsLayout();
        v->layoutIfNeeded();
    });
    // With BelowContent placement the content height depends on whether there is a background
    // view, so the room is settled as soon as the slot changes.
    if (changed) {
        settleBackgroundRoom();
        setNeedsLayout();
    }
}

UITableView::BackgroundPlacement UITableView::backgroundPlacement() const
{
    return backgroundPlacement_;
}

// The content size and the refresh footer follow at once; the background view itself gets its new
// frame from layoutFixedViews in the next pass.
void UITableView::setBackgroundPlacement(BackgroundPlacement placement)
{
    if (placement == backgroundPlacement_)
        return;
    backgroundPlacement_ = placement;
    settleBackgroundRoom();
    setNeedsLayout();
}

// --- Section index ---------------------------------------------------------------------

QColor UITableView::sectionIndexColor() const { return indexColor_; }

// The colour is kept even when there is no index view yet, since updateSectionIndex creates that
// view late and applies the stored colours to it then.
void UITableView::setSectionIndexColor(const QColor& color)
{
    indexColor_ = color;
    if (index_)
        index_->setTextColor(color);
}

QColor UITableView::sectionIndexBackgroundColor() const { return indexBackground_; }

void UITableView::setSectionIndexBackgroundColor(const QColor& color)
{
    indexBackground_ = color;
    if (index_)
        index_->setIndexBackgroundColor(color);
}

QColor UITableView::sectionIndexTrackingBackgroundColor() const { return indexTrackingBackground_; }

void UITableView::setSectionIndexTrackingBackgroundColor(const QColor& color)
{
    indexTrackingBackground_ = color;
    if (index_)
        index_->setTrackingBackgroundColor(color);
}

int UITableView::sectionIndexMinimumDisplayRowCount() const { return indexMinimumRows_; }

void UITableView::setSectionIndexMinimumDisplayRowCount(int count)
{
    indexMinimumRows_ = count;
    updateSectionIndex();
}

// An index that is no longer wanted is hidden, not deleted, so a hidden one has to be reported as
// none.
UITableViewIndex* UITableView::sectionIndexView() const
{
    return index_ && !index_->isHidden() ? index_ : nullptr;
}

void UITableView::reloadSectionIndexTitles()
{
    updateSectionIndex();
    setNeedsLayout();
}

// Counts rows from geometry_, not from the data source, so the geometry must be current. That is
// why rebuildGeometry calls this as its last step.
void UITableView::updateSectionIndex()
{
    UITableViewDataSource* ds = dataSource_.get();
    indexTitles_ = ds ? ds->sectionIndexTitlesForTableView(this) : QStringList();
    int rows = 0;
    for (int s = 0; s < geometry_.numberOfSections(); ++s)
        rows += geometry_.numberOfRows(s);
    // The rows of all sections count together: with a minimum of 20, sections of 12 and 7 rows
    // show no index, while 12 and 8 do.
    const bool show = !indexTitles_.isEmpty() && rows >= indexMinimumRows_;
    if (!show) {
        if (index_)
            index_->setHidden(true);
    } else {
        if (!index_) {
            index_ = new UITableViewIndex(this);
            index_->setKeptByOwner(true);
            index_->setSelectionHandler([this](int i) { selectSectionIndex(i); });
            // The view has just been created and has no settled place among its siblings, so the
            // next layout pass is told to put the overlays in order.
            overlaysBuried_ = true;
        }
        index_->setTitles(indexTitles_);
        index_->setTextColor(indexColor_);
        index_->setIndexBackgroundColor(indexBackground_);
        index_->setTrackingBackgroundColor(indexTrackingBackground_);
        index_->setHidden(false);
    }
    ++geometryGeneration_;   // cells leave room for the index
}

// Without a data source the position of the title is taken as the section number. The search title
// scrolls to the very top instead, which brings the table header view into sight, and a section
// outside the table is ignored.
void UITableView::selectSectionIndex(int index)
{
    if (index < 0 || index >= indexTitles_.size())
        return;
    const QString title = indexTitles_[index];
    UITableViewDataSource* ds = dataSource_.get();
    const int section = ds ? ds->sectionForSectionIndexTitle(this, title, index) : index;
    if (title == QLatin1String(kIndexSearch)) {
        setContentOffset(QPointF(contentOffset().x(), minimumContentOffset().y()));
        return;
    }
    if (section >= 0 && section < numberOfSections())
        scrollToSection(section);
}

// Puts the section's top just below the top inset, as far as the content allows. A section at 900
// with an inset of 64 asks for offset 836; if the largest offset is 700, the table stops there.
void UITableView::scrollToSection(int section)
{
    const double top = rectForSection(section).top() - contentInset().top();
    const double y = qBound(minimumContentOffset().y(), top, maximumContentOffset().y());
    setContentOffset(QPointF(contentOffset().x(), y));
}

// --- Data --------------------------------------------------------------------------------

void UITableView::ensureData()
{
    // During a layout pass the rectangles in geometry_ are in use, so a query from a callback is
    // answered from the current geometry and the rebuild waits until the pass is over.
    if (needsReload_ && !inLayout_)
        rebuildGeometry();
}

// Chooses a height when the delegate gave a negative one or there is no delegate. A grouped
// section measures its title at the table's width and, without a title, keeps the default height
// as a gap between groups. A plain section never measures: the title only decides whether the
// common height applies.
double UITableView::automaticHeight(bool footer, const QString& title) const
{
    using Kind = UITableViewHeaderFooterView::Kind;
    const double width = bounds().width();
    if (style_ == Style::Grouped) {
        if (!title.isEmpty())
            return UITableViewHeaderFooterView::heightForTitle(footer ? Kind::GroupedFooter : Kind::GroupedHeader,
                                                               title, width);
        return footer ? sectionFooterHeight_ : sectionHeaderHeight_;
    }
    // Plain: a section without a title has no header unless a height was set for all.
    if (!title.isEmpty())
        return footer ? sectionFooterHeight_ : sectionHeaderHeight_;
    if (footer)
        return footerHeightSet_ ? sectionFooterHeight_ : 0;
    return headerHeightSet_ ? sectionHeaderHeight_ : 0;
}

// Collects counts, heights and titles afresh, then places them. With `moved`, the heights of rows
// that survive a batch are carried over and the delegate is asked only for the rest, which matters
// in long lists; without it each row is asked for.
void UITableView::rebuildGeometry(const TableIndexMapping* moved)
{
    // Cleared before any callback runs. A data source or delegate that queries the table from its
    // answer would otherwise come back here through ensureData without end. A height changed
    // inside a callback raises the flag again, so it is not lost.
    needsReload_ = false;
    UITableViewDataSource* ds = dataSource_.get();
    UITableViewDelegate* d = delegate_.get();
    const int sections = ds ? qMax(0, ds->numberOfSectionsInTableView(this)) : 0;
    // Takes the old heights out and leaves an empty list behind, to which the loop below appends
    // the new sections.
    const QList<TableGeometry::Section> before = std::exchange(sectionHeights_, {});
    headerTitles_.clear();
    footerTitles_.clear();
    // Per new section, the heights carried over from before the batch (NaN: ask).
    auto known = std::vector<std::vector<double>>(size_t(sections));
    auto rowCounts = std::vector<int>(size_t(sections));
    for (int s = 0; s < sections; ++s)
        rowCounts[size_t(s)] = qMax(0, ds->numberOfRowsInSection(this, s));
    if (moved) {
        // Copies each old height to the row's new place. With the map 0, -1, 1, 2 over heights 44,
        // 60, 50, 80 the new section of three rows gets 44, 50, 80, and the 60 of the removed row
        // is dropped. Sections that are gone or fresh carry nothing over and are asked in full.
        for (int old = 0; old < before.size(); ++old) {
            const std::vector<int>* map = moved->rowMap(old);
            const int t = moved->newSection(old);
            if (!map || t < 0 || t >= sections || moved->isFreshSection(t))
                continue;
            std::vector<double>& heights = known[size_t(t)];
            const std::vector<double>& was = before[old].rows;
            // Sized once for the rows the section has now, not grown a row at
            // a time: the rows that only move are most of a long list.
            if (heights.empty())
                heights.assign(size_t(rowCounts[size_t(t)]), std::numeric_limits<double>::quiet_NaN());
            const size_t carried = qMin(map->size(), was.size());
            for (size_t r = 0; r < carried; ++r) {
                const int to = (*map)[r];
                if (to >= 0 && size_t(to) < heights.size())
                    heights[size_t(to)] = was[r];
            }
        }
        // A reloaded row may have a place in the map and so have received its old height above; it
        // is set back to NaN so that the delegate is asked again. A negative row turns huge in the
        // cast to size_t and fails the bound test too.
        for (const IndexPath& p : moved->freshRows()) {
            if (p.section >= 0 && p.section < sections && size_t(p.row) < known[size_t(p.section)].size())
                known[size_t(p.section)][size_t(p.row)] = std::numeric_limits<double>::quiet_NaN();
        }
    }
    for (int s = 0; s < sections; ++s) {
        TableGeometry::Section section;
        const int rows = rowCounts[size_t(s)];
        section.rows = std::move(known[size_t(s)]);
        // Sections that carried nothing over are still empty here and get NaN for each row, so the
        // loop below asks for all of them.
        section.rows.resize(size_t(rows), std::numeric_limits<double>::quiet_NaN());
        for (int r = 0; r < rows; ++r) {
            if (!std::isnan(section.rows[size_t(r)]))
                continue;
            const double h = d ? d->heightForRowAtIndexPath(this, IndexPath(s, r)) : rowHeight_;
            section.rows[size_t(r)] = h < 0 ? rowHeight_ : h;
        }
        const QString header = ds->titleForHeaderInSection(this, s);
        const QString footer = ds->titleForFooterInSection(this, s);
        headerTitles_.append(header);
        footerTitles_.append(footer);
        // A negative answer leaves the choice to automaticHeight. Zero is taken literally: the
        // section has no header or footer, and layoutSectionViews makes no view for it.
        const double hh = d ? d->heightForHeaderInSection(this, s) : kAutomaticDimension;
        const double fh = d ? d->heightForFooterInSection(this, s) : kAutomaticDimension;
        section.header = hh < 0 ? automaticHeight(false, header) : hh;
        section.footer = fh < 0 ? automaticHeight(true, footer) : fh;
        sectionHeights_.append(std::move(section));
    }
    placeGeometry();
    updateSectionIndex();
}

// Turns the stored heights into positions without asking the delegate, so it is enough when just
// the width or a view around the rows changes. The raised generation makes layoutCells set up the
// visible cells again, and geometryWidth_ lets layoutVisible notice a later resize.
void UITableView::placeGeometry()
{
    const double header = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    const double footer = tableFooterView_ ? tableFooterView_->frame().height() : 0;
    geometry_.build(header, sectionHeights_, footer);
    ++geometryGeneration_;
    geometryWidth_ = bounds().width();
    setContentSize(QSizeF(bounds().width(), geometry_.contentHeight() + backgroundRoom()));
    // The footer follows the rows at once, not at the next layout.
    settleBackgroundRoom();
    update();
}

void UITableView::reloadData()
{
    if (inLayout_) {
        // Asked from a callback during layout: done by the next layout pass.
        needsReload_ = true;
        setNeedsLayout();
        return;
    }
    // The swipe and the press point at a cell and a path of the old data, so both end while these
    // are still valid, before the cells are recycled.
    hideDeleteConfirmation(false);
    setPressed(std::nullopt);
    recycleAllCells();
    // Section views are set aside, not removed. The delegate often hands out the same view again
    // in the next pass, and placeSectionView then takes it back off this list;
    // dropStaleSectionViews deals with the remainder.
    for (auto it = headers_.cbegin(); it != headers_.cend(); ++it)
        staleSectionViews_.append({it.value().view, it.value().own, false, it.key()});
    for (auto it = footers_.cbegin(); it != footers_.cend(); ++it)
        staleSectionViews_.append({it.value().view, it.value().own, true, it.key()});
    headers_.clear();
    footers_.clear();
    // After a reload the same index path may mean a different row, so no selection is carried
    // over.
    selected_.clear();
    rebuildGeometry();
    setNeedsLayout();
}

int UITableView::numberOfSections()
{
    ensureData();
    return geometry_.numberOfSections();
}

int UITableView::numberOfRowsInSection(int section)
{
    ensureData();
    return geometry_.numberOfRows(section);
}

// --- Updates ---------------------------------------------------------------------------------

void UITableView::beginUpdates() { ++updateDepth_; }

// Nested begin and end pairs collapse into one batch that the outermost end applies. An end
// without a begin is ignored, so the depth cannot fall below zero.
void UITableView::endUpdates()
{
    if (updateDepth_ == 0)
        return;
    if (--updateDepth_ > 0)
        return;
    // The pending batch is copied and emptied before it is applied, so updates begun by a callback
    // during applyBatch gather in a new batch of their own.
    const TableIndexMapping::Batch batch = pending_;
    pending_ = {};
    applyBatch(batch, pendingAnimation_);
}

// Common path of the insert, delete and reload calls. Between beginUpdates and endUpdates the
// change is only recorded, and the last animation given counts for the whole batch. Outside such a
// pair each call is a batch by itself, so the data source must already match after every single
// call.
void UITableView::queueOrApply(const std::function<void(TableIndexMapping::Batch&)>& change, RowAnimation animation)
{
    if (updateDepth_ > 0) {
        change(pending_);
        pendingAnimation_ = animation;
        return;
    }
    TableIndexMapping::Batch batch;
    change(batch);
    applyBatch(batch, animation);
}

void UITableView::reloadRowsAtIndexPaths(const QList<IndexPath>& indexPaths, RowAnimation animation)
{
    queueOrApply([&](TableIndexMapping::Batch& b) { b.reloadedRows += indexPaths; }, animation);
}

void UITableView::reloadSections(const QList<int>& sections, RowAnimation animation)
{
    queueOrApply([&](TableIndexMapping::Batch& b) { b.reloadedSections += sections; }, animation);
}

void UITableView::insertRowsAtIndexPaths(const QList<IndexPath>& indexPaths, RowAnimation animation)
{
    queueOrApply([&](TableIndexMapping::Batch& b) { b.insertedRows += indexPaths; }, animation);
}

void UITableView::deleteRowsAtIndexPaths(const QList<IndexPath>& indexPaths, RowAnimation animation)
{
    queueOrApply([&](TableIndexMapping::Batch& b) { b.deletedRows += indexPaths; }, animation);
}

void UITableView::insertSections(const QList<int>& sections, RowAnimation animation)
{
    queueOrApply([&](TableIndexMapping::Batch& b) { b.insertedSections += sections; }, animation);
}

void UITableView::deleteSections(const QList<int>& sections, RowAnimation animation)
{
    queueOrApply([&](TableIndexMapping::Batch& b) { b.deletedSections += sections; }, animation);
}

// Moves the table from the old rows to the new ones without a full reload. The paths in selected_,
// visible_, the section views and the parked views are renumbered first, then the heights are
// rebuilt, and last the cells are moved, faded out or faded in. The data source must already hold
// the new data when this runs.
void UITableView::applyBatch(const TableIndexMapping::Batch& batch, RowAnimation animation)
{
    if (needsReload_ || inLayout_) {
        // Nothing shown yet from the old data: show the new data as it is.
        reloadData();
        return;
    }
    hideDeleteConfirmation(false);
    setPressed(std::nullopt);
    UITableViewDataSource* ds = dataSource_.get();
    // The counts before come from the geometry last built, the counts after from the data source.
    // For example, a section of 5 rows with one deleted and two inserted must now report 6; if no
    // mapping can be built, the table reloads instead.
    const QList<int> before = geometry_.rowCounts();
    QList<int> after;
    const int sections = ds ? qMax(0, ds->numberOfSectionsInTableView(this)) : 0;
    for (int s = 0; s < sections; ++s)
        after.append(qMax(0, ds->numberOfRowsInSection(this, s)));
    QString error;
    const std::optional<TableIndexMapping> mapping = TableIndexMapping::build(before, after, batch, &error);
    if (!mapping) {
        logProblem(QStringLiteral("the update does not match the data source (%1); reloading").arg(error));
        reloadData();
        return;
    }

    // Selected rows follow their data to the new paths; a row without a new place drops out of the
    // selection.
    QList<IndexPath> selection;
    for (const IndexPath& p : std::as_const(selected_)) {
        if (const auto moved = mapping->newIndexPath(p))
            selection.append(*moved);
    }
    selected_ = selection;

    // Just the cells whose row survives unchanged are kept. A reloaded row has a new path but is
    // fresh, so its old cell leaves with those of deleted rows and layoutVisible asks for a new
    // one.
    QMap<IndexPath, VisibleCell> kept;
    QList<QPair<QPointer<UITableViewCell>, IndexPath>> leaving;
    for (auto it = visible_.cbegin(); it != visible_.cend(); ++it) {
        const auto moved = mapping->newIndexPath(it.key());
        if (moved && !mapping->isFresh(*moved))
            kept.insert(*moved, it.value());
        else if (it.value().cell)
            leaving.append({it.value().cell, it.key()});
    }
    visible_ = kept;
    // Headers and footers move to their new section numbers. Those of reloaded sections become
    // stale under the new number, so they can still be used again; those of deleted sections carry
    // a negative number and are removed by dropStaleSectionViews.
    const auto remapViews = [&](QMap<int, SectionView>& views, bool footer) {
        QMap<int, SectionView> moved;
        for (auto it = views.cbegin(); it != views.cend(); ++it) {
            const int t = mapping->newSection(it.key());
            if (t >= 0 && !batch.reloadedSections.contains(it.key()))
                moved.insert(t, it.value());
            else
                staleSectionViews_.append({it.value().view, it.value().own, footer, t});
        }
        views = moved;
    };
    remapViews(headers_, false);
    remapViews(footers_, true);
    // Views parked for later are keyed by section number too. If section 1 is deleted, a header
    // parked for section 3 must be found under 2, and one parked for section 1 is let go.
    QMap<QPair<bool, int>, QPointer<UIView>> parked;
    for (auto it = parkedSectionViews_.cbegin(); it != parkedSectionViews_.cend(); ++it) {
        const int t = mapping->newSection(it.key().second);
        if (t >= 0)
            parked.insert({it.key().first, t}, it.value());
        else
            releaseSectionView(it.value());
    }
    parkedSectionViews_ = parked;

    // Must come after the renumbering above: from here on geometry_ speaks of the new paths, and
    // visible_ has to use the same ones.
    rebuildGeometry(&*mapping);
    const bool animated = animation != RowAnimation::None && !UIView::animationsFinishImmediately();
    // Rows that stay move to their new places; the others fade out.
    UIView::animate(animated ? kUpdateAnimationSeconds : 0, [this] {
        const double width = bounds().width();
        for (auto it = visible_.begin(); it != visible_.end(); ++it) {
            if (!it.value().cell)
                continue;
            it.value().cell->setFrame(geometry_.rowRect(it.key(), width));
            it.value().cell->setSeparatorLook(separatorLookFor(it.key()));
            it.value().cell->setSelected(selected_.contains(it.key()));
            // Stamps the cell as up to date. With an old stamp the call of layoutVisible below
            // would set the frame again, outside the animation.
            it.value().generation = geometryGeneration_;
        }
    });
    for (const auto& [cell, path] : leaving) {
        if (!animated) {
            recycleCell(cell, path);
            continue;
        }
        // The cell may be destroyed while it fades, hence the guarded pointer. It is in neither
        // visible_ nor parked_ meanwhile, so it cannot be handed out for another row before the
        // fade ends.
        const QPointer<UITableViewCell> c = cell;
        const IndexPath p = path;
        UIView::animate(kUpdateAnimationSeconds, [c] { c->setAlpha(0); }, [this, c, p](bool) {
            if (c)
                recycleCell(c, p);
        });
    }
    // Remembers which rows had a cell before the pass, so that the ones that gain a cell in it can
    // be told apart and faded in.
    const QMap<IndexPath, VisibleCell> shownBefore = visible_;
    layoutVisible();
    if (animated) {
        for (auto it = visible_.cbegin(); it != visible_.cend(); ++it) {
            if (shownBefore.contains(it.key()) || !it.value().cell)
                continue;
            UITableViewCell* cell = it.value().cell;
            cell->setAlpha(0);
            UIView::animate(kUpdateAnimationSeconds, [cell] { cell->setAlpha(1); });
        }
    }
}

// --- Geometry ---------------------------------------------------------------------------------

QRectF UITableView::rectForSection(int section)
{
    ensureData();
    return geometry_.sectionRect(section, bounds().width());
}

QRectF UITableView::rectForHeaderInSection(int section)
{
    ensureData();
    return geometry_.headerRect(section, bounds().width());
}

QRectF UITableView::rectForFooterInSection(int section)
{
    ensureData();
    return geometry_.footerRect(section, bounds().width());
}

QRectF UITableView::rectForRowAtIndexPath(const IndexPath& indexPath)
{
    ensureData();
    return geometry_.rowRect(indexPath, bounds().width());
}

// The left edge belongs to the table and the right one does not: at a width of 320, x = 0 can hit
// a row and x = 320 cannot.
std::optional<IndexPath> UITableView::indexPathForRowAtPoint(const QPointF& point)
{
    ensureData();
    if (point.x() < 0 || point.x() >= bounds().width())
        return std::nullopt;
    return geometry_.rowAt(point.y());
}

QList<IndexPath> UITableView::indexPathsForRowsInRect(const QRectF& rect)
{
    ensureData();
    return geometry_.rowsIn(rect.top(), rect.bottom());
}

// Searches the shown cells alone, so a parked cell or one that is fading out has no path. No
// layout is forced, and a callback inside a pass gets the state reached so far.
std::optional<IndexPath> UITableView::indexPathForCell(const UITableViewCell* cell)
{
    if (!cell)
        return std::nullopt;
    for (auto it = visible_.cbegin(); it != visible_.cend(); ++it) {
        if (it.value().cell == cell)
            return it.key();
    }
    return std::nullopt;
}

// --- Visible cells -------------------------------------------------------------------------------

void UITableView::ensureLaidOut()
{
    // A query from a callback inside a pass is answered from what has been laid out so far.
    if (inLayout_)
        return;
    layoutIfNeeded();
    // Covers the case where no layout was carried out above although the data or the width is
    // still out of date.
    if (needsReload_ || geometryWidth_ != bounds().width())
        layoutVisible();
}

// Gives null for rows out of view; asking for a row does not create its cell.
UITableViewCell* UITableView::cellForRowAtIndexPath(const IndexPath& indexPath)
{
    ensureLaidOut();
    const auto it = visible_.constFind(indexPath);
    return it == visible_.cend() ? nullptr : it.value().cell.data();
}

QList<UITableViewCell*> UITableView::visibleCells()
{
    ensureLaidOut();
    QList<UITableViewCell*> cells;
    for (const VisibleCell& v : std::as_const(visible_)) {
        if (v.cell)
            cells.append(v.cell);
    }
    return cells;
}

QList<IndexPath> UITableView::indexPathsForVisibleRows()
{
    ensureLaidOut();
    return visible_.keys();
}

UIView* UITableView::headerViewForSection(int section)
{
    ensureLaidOut();
    return headers_.value(section).view;
}

UIView* UITableView::footerViewForSection(int section)
{
    ensureLaidOut();
    return footers_.value(section).view;
}

// --- Layout -----------------------------------------------------------------------------------------

void UITableView::layoutSubviews()
{
    UIScrollView::layoutSubviews();
    layoutVisible();
}

// Rows are laid out straight away on each change of offset, so that none is missing while
// scrolling. An open delete button closes when the user drags, but stays open when the offset is
// changed by code.
void UITableView::contentOffsetDidChange()
{
    if (swipePhase_ == SwipePhase::Open && isDragging())
        hideDeleteConfirmation(true);
    layoutVisible();
}

void UITableView::layoutVisible()
{
    // Work inside a pass can change the content size or the offset and lead back here through
    // contentOffsetDidChange; the outer pass goes on instead.
    if (inLayout_)
        return;
    for (int pass = 0; pass < kMaximumLayoutPasses; ++pass) {
        // Has to happen before inLayout_ is set, because reloadData called during a pass does no
        // more than raise needsReload_ again.
        if (needsReload_)
            reloadData();
        if (bounds().width() != geometryWidth_)
            placeGeometry();
        inLayout_ = true;
        settleBackgroundRoom();
        const QRectF visible = bounds();
        // The order matters. Cells come before section views, since adding a cell can bury the
        // headers. Stale section views go after the placing, which may have taken some of them
        // back. Raising comes last, when all new subviews are in.
        layoutFixedViews();
        layoutCells(visible);
        layoutSectionViews(visible);
        dropStaleSectionViews();
        if (overlaysBuried_)
            raiseOverlays();
        inLayout_ = false;
        if (!needsReload_)
            break;
    }
}

void UITableView::layoutFixedViews()
{
    const QRectF b = bounds();
    const double room = backgroundRoom();
    // bounds() moves with the offset, so a background that fills the table needs a new frame at
    // each scroll step to seem to stand still. One placed below the content has a fixed place and
    // scrolls with the rows.
    const QRectF backgroundFrame =
        room > 0 ? QRectF(0, geometry_.contentHeight(), b.width(), room) : b;
    if (backgroundView_ && backgroundView_->frame() != backgroundFrame) {
        backgroundView_->setFrame(backgroundFrame);
        backgroundView_->layoutIfNeeded();
        backgroundView_->lower();
    }
    const double width = b.width();
    if (tableHeaderView_) {
        // The header view is stretched to the table's width but keeps the height it has; the
        // geometry was built with that height.
        const QRectF f(0, 0, width, tableHeaderView_->frame().height());
        if (tableHeaderView_->frame() != f)
            tableHeaderView_->setFrame(f);
    }
    if (tableFooterView_) {
        const QRectF f(0, geometry_.tableFooterTop(), width, tableFooterView_->frame().height());
        if (tableFooterView_->frame() != f)
            tableFooterView_->setFrame(f);
    }
    if (index_ && !index_->isHidden()) {
        const QMarginsF inset = contentInset();
        index_->setFrame(QRectF(b.right() - UITableViewIndex::kWidth, b.top() + inset.top(), UITableViewIndex::kWidth,
                                qMax(0.0, b.height() - inset.top() - inset.bottom())));
    }
}

// Extra content height for a background placed below the rows: what is left of the visible area,
// or the minimum if that is more. A table 600 high with insets of 64 and 36 and 200 of rows leaves
// 300. Under a long list the view keeps the minimum and is reached by scrolling.
double UITableView::backgroundRoom() const
{
    if (backgroundPlacement_ != BackgroundPlacement::BelowContent || !backgroundView_)
        return 0;
    const QMarginsF inset = contentInset();
    const double shown = bounds().height() - inset.top() - inset.bottom();
    return qMax(kMinimumBackgroundRoom, shown - geometry_.contentHeight());
}

// Brings the refresh footer and the content height in line with the rows and the background. It
// runs in each layout pass and so at each scroll step, which is why the content size is set only
// when the height differs.
void UITableView::settleBackgroundRoom()
{
    RefreshFooter* footer = refreshFooter();
    // A footer the table let go of ends no list of the table's any more.
    if (footerHiddenForBackground_ && footerHiddenForBackground_ != footer)
        footerHiddenForBackground_->setListEmpty(false);
    footerHiddenForBackground_ = nullptr;
    if (footer) {
        const QList<int> counts = geometry_.rowCounts();
        // all_of is true for an empty list, so a table without sections counts as rowless as well.
        const bool rowless = std::all_of(counts.cbegin(), counts.cend(), [](int rows) { return rows == 0; });
        footer->setListEmpty(rowless || backgroundRoom() > 0);
        if (footer->isListEmpty())
            footerHiddenForBackground_ = footer;
    }
    const double height = geometry_.contentHeight() + backgroundRoom();
    if (contentSize().height() != height)
        setContentSize(QSizeF(contentSize().width(), height));
}

// Each raise puts a view above the ones raised before it, so from bottom to top the order ends as
// headers, footers, section index, scroll indicators.
void UITableView::raiseOverlays()
{
    overlaysBuried_ = false;
    for (const SectionView& e : std::as_const(headers_)) {
        if (e.view)
            e.view->raise();
    }
    for (const SectionView& e : std::as_const(footers_)) {
        if (e.view)
            e.view->raise();
    }
    if (index_ && !index_->isHidden())
        index_->raise();
    raiseScrollIndicators();
}

void UITableView::layoutCells(const QRectF& visible)
{
    const QList<IndexPath> wanted = geometry_.rowsIn(visible.top(), visible.bottom());
    const QSet<IndexPath> wantedSet(wanted.cbegin(), wanted.cend());
    // Cells that leave are collected first and recycled after the loop, because recycleCell calls
    // the delegate, which may touch the table while the iterator is in use. They are parked before
    // new rows are filled, so the data source can dequeue them in this same pass.
    QList<QPair<UITableViewCell*, IndexPath>> gone;
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (!wantedSet.contains(it.key()) || !it.value().cell) {
            if (it.value().cell)
                gone.append({it.value().cell, it.key()});
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [cell, path] : gone)
        recycleCell(cell, path);

    for (const IndexPath& path : wanted) {
        auto it = visible_.find(path);
        if (it != visible_.end()) {
            // A row already shown is set up again only if the geometry changed since its last
            // stamp, so plain scrolling costs work just for the rows that enter.
            if (it.value().generation != geometryGeneration_)
                configureCell(it.value().cell, path);
            continue;
        }
        UITableViewCell* cell = obtainCell(path);
        // The entry must be in visible_ before configureCell stamps it; -1 marks it as not set up
        // yet.
        visible_.insert(path, VisibleCell{cell, -1});
        configureCell(cell, path);
        // The content is laid out at its final size before the delegate hears of the cell, so
        // willDisplayCell can rely on its frames.
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
        if (auto* d = delegate_.get())
            d->willDisplayCell(this, cell, path);
    }
}

// Asks the data source for a cell and makes it ready to be shown. The result is not null: when
// there is no cell, or the one given already shows another row, the problem is logged and an empty
// cell takes its place.
UITableViewCell* UITableView::obtainCell(const IndexPath& indexPath)
{
    UITableViewDataSource* ds = dataSource_.get();
    UITableViewCell* cell = ds ? ds->cellForRowAtIndexPath(this, indexPath) : nullptr;
    bool taken = false;
    // One view cannot be in two places, and accepting it again would pull it away from the row
    // that shows it.
    for (const VisibleCell& v : std::as_const(visible_)) {
        if (cell && v.cell == cell)
            taken = true;
    }
    if (!cell || taken) {
        logProblem(cell ? QStringLiteral("one cell given for two rows (section %1, row %2)")
                              .arg(indexPath.section).arg(indexPath.row)
                        : QStringLiteral("no cell for section %1, row %2").arg(indexPath.section).arg(indexPath.row));
        cell = new UITableViewCell();
    }
    // A data source may hand back a cell it held on to itself instead of dequeuing it. Left in
    // parked_, that cell could be given to another row while it is shown here.
    parked_.removeAll(cell);
    // Parked cells remain hidden subviews of the table, so a reused one usually skips this step.
    if (cell->superview() != this) {
        addSubview(cell);
        overlaysBuried_ = true;   // a new subview lies above the headers and the index
    }
    cell->setAlpha(1);
    cell->setHidden(false);
    return cell;
}

UITableViewCell::SeparatorLook UITableView::separatorLookFor(const IndexPath& indexPath) const
{
    UITableViewCell::SeparatorLook look;
    look.color = separatorColor_;
    look.tableInset = separatorInset_;
    look.bottom = separatorStyle_ != SeparatorStyle::None;
    if (style_ == Style::Grouped && look.bottom) {
        // Groups are framed by full-width lines above the first row and below the last.
        look.top = indexPath.row == 0;
        // In a group of three rows, row 0 gets the top line and row 2 the full-width bottom line;
        // a single row gets both.
        look.bottomFullWidth = indexPath.row == geometry_.numberOfRows(indexPath.section) - 1;
    }
    return look;
}

void UITableView::configureCell(UITableViewCell* cell, const IndexPath& indexPath)
{
    if (!cell)
        return;
    cell->setFrame(geometry_.rowRect(indexPath, bounds().width()));
    cell->setSeparatorLook(separatorLookFor(indexPath));
    cell->setTrailingInset(index_ && !index_->isHidden() ? UITableViewIndex::kWidth : 0);
    cell->setSelected(selected_.contains(indexPath));
    // operator[] would create an entry for a path that is not there, so the path has to be in
    // visible_ already.
    visible_[indexPath].generation = geometryGeneration_;
}

// Takes a cell out of use: ends a swipe or press that belongs to it, tells the delegate, then
// parks it. Callers remove it from visible_ first.
void UITableView::recycleCell(UITableViewCell* cell, const IndexPath& indexPath)
{
    if (!cell)
        return;
    // The swipe state is cleared here by hand and without animation, as the cell is about to be
    // hidden. Kept as it is, swipeCell_ would point at a cell that may soon show another row.
    if (swipeCell_ == cell) {
        cell->setSwipeOffset(0);
        cell->removeDeleteConfirmation();
        cell->setDeleteConfirmationShown(false);
        swipeCell_ = nullptr;
        swipePath_.reset();
        swipePhase_ = SwipePhase::None;
    }
    if (pressed_ == indexPath) {
        cell->setHighlighted(false);
        pressed_.reset();
    }
    // The delegate may destroy the cell in its callback, so the cell is parked only if it is still
    // there.
    QPointer<UITableViewCell> guard = cell;
    if (auto* d = delegate_.get())
        d->didEndDisplayingCell(this, cell, indexPath);
    if (guard)
        parkCell(guard);
}

// Works on a copy, so visible_ is already empty while the delegate is called. trimParkedCells then
// sees no visible cells and uses the lower limit: after a reload of 30 shown rows, 16 cells stay
// parked, unless the owner keeps more.
void UITableView::recycleAllCells()
{
    const QMap<IndexPath, VisibleCell> cells = visible_;
    visible_.clear();
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        recycleCell(it.value().cell, it.key());
}

// Hides the cell but leaves it a subview, which makes reuse cheap. Removing it before appending
// keeps it in the pool once and puts it at the newest end.
void UITableView::parkCell(UITableViewCell* cell)
{
    cell->setHighlighted(false);
    cell->setSelected(false);
    cell->setHidden(true);
    cell->setAlpha(1);
    parked_.removeAll(cell);
    parked_.append(cell);
    trimParkedCells();
}

// Searches from the newest parked cell to the oldest. Cells without an identifier are never
// matched and so are not reused through here.
UITableViewCell* UITableView::unparkCell(const QString& identifier)
{
    for (int i = int(parked_.size()) - 1; i >= 0; --i) {
        UITableViewCell* cell = parked_[i];
        if (cell && cell->reuseIdentifier() == identifier && !identifier.isEmpty()) {
            parked_.removeAt(i);
            return cell;
        }
    }
    return nullptr;
}

// Keeps twice as many cells as are visible, but at least 16: 5 visible rows allow 16 parked cells,
// 12 allow 24. The oldest go first. Cells kept by their owner are passed over but still count
// towards the size. After a removal the index stays, because the next cell has moved into its
// place.
void UITableView::trimParkedCells()
{
    parked_.removeAll(nullptr);
    const int limit = qMax(kMinimumKeptCells, 2 * int(visible_.size()));
    for (int i = 0; i < parked_.size() && parked_.size() > limit;) {
        UITableViewCell* cell = parked_[i];
        if (cell->isKeptByOwner()) {
            ++i;
            continue;
        }
        parked_.removeAt(i);
        cell->removeFromSuperview();
    }
}

// Counts shown and parked cells that still exist. One that is fading out after an update is in
// neither list and is not counted until it is parked.
int UITableView::liveCellCount() const
{
    int count = 0;
    for (const VisibleCell& v : visible_)
        count += v.cell ? 1 : 0;
    for (const auto& c : parked_)
        count += c ? 1 : 0;
    return count;
}

void UITableView::layoutSectionViews(const QRectF& visible)
{
    const QList<int> sections = geometry_.sectionsIn(visible.top(), visible.bottom());
    const QSet<int> shown(sections.cbegin(), sections.cend());
    // Views without a place go first: their section has scrolled away, their height became zero,
    // or the view was destroyed. They are parked or removed before the loop below asks for the
    // views that are missing.
    for (QMap<int, SectionView>* views : {&headers_, &footers_}) {
        for (auto it = views->begin(); it != views->end();) {
            const bool footer = views == &footers_;
            const QRectF r = footer ? geometry_.footerRect(it.key(), visible.width())
                                    : geometry_.headerRect(it.key(), visible.width());
            if (!shown.contains(it.key()) || r.height() <= 0 || !it.value().view) {
                dropSectionView(it.value(), footer, it.key());
                it = views->erase(it);
            } else {
                ++it;
            }
        }
    }
    for (int s : sections) {
        if (geometry_.headerRect(s, visible.width()).height() > 0)
            placeSectionView(s, false, visible);
        if (geometry_.footerRect(s, visible.width()).height() > 0)
            placeSectionView(s, true, visible);
    }
}

// The delegate's view comes first, then a label view if the section has a title, else an empty
// entry that makes placeSectionView show nothing. `own` marks the table's own label views, which
// dropSectionView removes instead of parking, since they can be made again from the title.
UITableView::SectionView UITableView::makeSectionView(int section, bool footer)
{
    SectionView entry;
    if (auto* d = delegate_.get())
        entry.view = footer ? d->viewForFooterInSection(this, section) : d->viewForHeaderInSection(this, section);
    // The view parked for this place is the delegate's no more once it answers another.
    const QPointer<UIView> parked = parkedSectionViews_.take({footer, section});
    if (parked && parked != entry.view)
        releaseSectionView(parked);
    if (entry.view) {
        // A view handed out again for another place leaves its old one.
        for (auto it = parkedSectionViews_.begin(); it != parkedSectionViews_.end();) {
            if (it.value() == entry.view)
                it = parkedSectionViews_.erase(it);
            else
                ++it;
        }
        return entry;
    }
    const QString title = footer ? footerTitles_.value(section) : headerTitles_.value(section);
    if (title.isEmpty())
        return entry;
    using Kind = UITableViewHeaderFooterView::Kind;
    auto* view = new UITableViewHeaderFooterView();
    view->setKind(style_ == Style::Plain ? (footer ? Kind::PlainFooter : Kind::PlainHeader)
                                         : (footer ? Kind::GroupedFooter : Kind::GroupedHeader));
    view->textLabel()->setText(title);
    entry.view = view;
    entry.own = true;
    return entry;
}

void UITableView::placeSectionView(int section, bool footer, const QRectF& visible)
{
    QMap<int, SectionView>& views = footer ? footers_ : headers_;
    auto it = views.find(section);
    if (it == views.end()) {
        SectionView entry = makeSectionView(section, footer);
        if (!entry.view)
            return;
        // The delegate may have returned a view that was set aside as stale. It is in use again,
        // so dropStaleSectionViews must not remove it at the end of the pass.
        staleSectionViews_.removeIf(
            [&](const StaleSectionView& s) { return s.view == entry.view; });
        if (entry.view->superview() != this)
            addSubview(entry.view);
        overlaysBuried_ = true;
        entry.view->setHidden(false);
        it = views.insert(section, entry);
        // The callback may destroy the view, so it is checked again before it gets a frame.
        QPointer<UIView> guard = entry.view;
        if (auto* d = delegate_.get()) {
            if (footer)
                d->willDisplayFooterView(this, guard, section);
            else
                d->willDisplayHeaderView(this, guard, section);
        }
        if (!guard)
            return;
    }
    const double width = visible.width();
    QRectF r = footer ? geometry_.footerRect(section, width) : geometry_.headerRect(section, width);
    if (style_ == Style::Plain) {
        // Plain sections keep their header at the top (and their footer at the
        // bottom) of the visible area while they pass under it.
        const QRectF sectionRect = geometry_.sectionRect(section, width);
        const QMarginsF inset = contentInset();
        if (!footer) {
            // Take a section from 100 to 400 with a header of 22. With the visible top at 250 the
            // header sits at 250. At 390 it is held at 378, the last place inside its section, so
            // the next section pushes it out.
            const double top = qMin(qMax(r.top(), visible.top() + inset.top()), sectionRect.bottom() - r.height());
            r.moveTop(qMax(r.top(), top));
        } else {
            // The mirror case for footers. In a section from 100 to 400 with header and footer of
            // 22 each, a visible bottom of 300 puts the footer's bottom at 300. At 120 it is held
            // at 144, so that the footer never covers its own header.
            const double bottom = qMax(qMin(r.bottom(), visible.bottom() - inset.bottom()),
                                       sectionRect.top() + geometry_.headerRect(section, width).height() + r.height());
            r.moveBottom(qMin(r.bottom(), bottom));
        }
    }
    if (it.value().view->frame() != r)
        it.value().view->setFrame(r);
}

// A view of the delegate is parked as a hidden subview, because the delegate may answer with the
// same one when the section comes back. The table's own views and those kept by their owner are
// just taken out.
void UITableView::dropSectionView(const SectionView& entry, bool footer, int section)
{
    if (!entry.view)
        return;
    if (entry.own || entry.view->isKeptByOwner())
        entry.view->removeFromSuperview();
    else
        parkSectionView(entry.view, footer, section);
}

// Handles the views set aside by a reload or an update that no section took back. One that has
// moved to another parent is left alone. One whose section still stands is dropped in the usual
// way, while one replaced by another view, or whose section is gone, is removed.
void UITableView::dropStaleSectionViews()
{
    const QList<StaleSectionView> stale = staleSectionViews_;
    staleSectionViews_.clear();
    for (const StaleSectionView& s : stale) {
        if (!s.view || s.view->superview() != this)
            continue;
        // The delegate answered another view for its place: it is not handed out again.
        const QMap<int, SectionView>& shown = s.footer ? footers_ : headers_;
        const bool replaced = shown.contains(s.section) && shown.value(s.section).view != s.view;
        if (s.section >= 0 && !replaced)
            dropSectionView({s.view, s.own}, s.footer, s.section);
        else
            s.view->removeFromSuperview();
    }
}

void UITableView::parkSectionView(UIView* view, bool footer, int section)
{
    view->setHidden(true);
    // One view is parked for each place, so an earlier one is let go when another arrives.
    QPointer<UIView>& place = parkedSectionViews_[{footer, section}];
    if (place && place != view)
        releaseSectionView(place);
    place = view;
}

// The same view may be showing for another section by now, so it is removed only when no header or
// footer uses it.
void UITableView::releaseSectionView(UIView* view)
{
    if (!view || view->superview() != this)
        return;
    for (const QMap<int, SectionView>* views : {&headers_, &footers_})
        for (const SectionView& e : *views)
            if (e.view == view)
                return;
    view->removeFromSuperview();
}

void UITableView::drawRect(QPainter& painter, const QRectF& rect)
{
    UIScrollView::drawRect(painter, rect);
    // The lines of empty rows belong to plain tables only, and a table footer view ends them,
    // since it takes the place right below the rows.
    if (style_ != Style::Plain || separatorStyle_ == SeparatorStyle::None || tableFooterView_ || rowHeight_ <= 0)
        return;
    // Empty rows below the last one, as far as the eye goes.
    const double width = bounds().width();
    const double left = separatorInset_.left();
    const double lineWidth = width - left - separatorInset_.right();
    if (lineWidth <= 0)
        return;
    // Lines lie at the bottom of each imagined row: with rows ending at 132 and a row height of 44
    // they end at 176, 220 and so on. Counting starts at the rows and not at `rect`, so a partial
    // repaint hits the same places.
    for (double y = geometry_.tableFooterTop() + rowHeight_; y <= rect.bottom() + rowHeight_; y += rowHeight_) {
        if (y < rect.top())
            continue;
        painter.fillRect(QRectF(left, y - kSeparatorThickness, lineWidth, kSeparatorThickness), separatorColor_);
    }
}

// --- Scrolling -----------------------------------------------------------------------------------------

void UITableView::scrollToRowAtIndexPath(const IndexPath& indexPath, ScrollPosition position, bool animated)
{
    ensureData();
    if (!geometry_.contains(indexPath)) {
        logProblem(QStringLiteral("no row %1 in section %2 to scroll to").arg(indexPath.row).arg(indexPath.section));
        return;
    }
    const QRectF row = geometry_.rowRect(indexPath, bounds().width());
    const QMarginsF inset = contentInset();
    const double viewTop = inset.top();
    const double viewHeight = bounds().height() - inset.top() - inset.bottom();
    // In a plain table the section's header stays above its rows.
    const double header = style_ == Style::Plain ? geometry_.headerRect(indexPath.section, 0).height() : 0;
    const double current = contentOffset().y();
    double y = current;
    // For a row from 880 to 924 under a header of 22, in a table 600 high with a top inset of 64,
    // the visible height is 536. Top gives 880 - 22 - 64 = 794, Middle 902 - 64 - 268 = 570, and
    // Bottom 924 - 64 - 536 = 324.
    switch (position) {
    case ScrollPosition::Top:
        y = row.top() - header - viewTop;
        break;
    case ScrollPosition::Middle:
        y = row.center().y() - viewTop - viewHeight / 2;
        break;
    case ScrollPosition::Bottom:
        y = row.bottom() - viewTop - viewHeight;
        break;
    // Moves only if part of the row is hidden, and then to the nearer edge. A row under the pinned
    // header counts as hidden.
    case ScrollPosition::None:
        if (row.top() - header < current + viewTop)
            y = row.top() - header - viewTop;
        else if (row.bottom() > current + viewTop + viewHeight)
            y = row.bottom() - viewTop - viewHeight;
        break;
    }
    // Rows near either end cannot always reach the wanted position; the table then stops at its
    // limit.
    y = qBound(minimumContentOffset().y(), y, maximumContentOffset().y());
    setContentOffset(QPointF(contentOffset().x(), y), animated);
}

// selected_ is not kept in order, so the smallest path is looked up and the topmost selected row
// is the target. With no selection nothing moves.
void UITableView::scrollToNearestSelectedRow(ScrollPosition position, bool animated)
{
    if (!selected_.isEmpty())
        scrollToRowAtIndexPath(*std::min_element(selected_.cbegin(), selected_.cend()), position, animated);
}

// --- Reuse ------------------------------------------------------------------------------------------------

void UITableView::registerClass(const QString& identifier, CellFactory factory)
{
    // An empty factory withdraws the registration. Cells already parked under the identifier can
    // still be reused.
    if (factory)
        factories_.insert(identifier, std::move(factory));
    else
        factories_.remove(identifier);
}

void UITableView::registerNib(const QString& resourceName, const QString& identifier)
{
    // The name is captured by value because the factory runs long after this call. A loaded view
    // that is not a cell has no taker and is deleted here.
    registerClass(identifier, [resourceName](const QString&) -> UITableViewCell* {
        UIView* view = ResourceRegistry::shared().loadView(resourceName);
        if (auto* cell = qobject_cast<UITableViewCell*>(view))
            return cell;
        if (view) {
            logProblem(QStringLiteral("the resource \"%1\" is not a cell").arg(resourceName));
            delete view;
        }
        return nullptr;
    });
}

// Prefers a parked cell and resets it with prepareForReuse; a cell from a factory is new and skips
// that. Null tells the data source that nothing is registered, so it has to make its own cell.
UITableViewCell* UITableView::dequeueReusableCellWithIdentifier(const QString& identifier)
{
    if (UITableViewCell* cell = unparkCell(identifier)) {
        cell->prepareForReuse();
        return cell;
    }
    const auto it = factories_.constFind(identifier);
    if (it == factories_.cend())
        return nullptr;
    UITableViewCell* cell = (*it)(identifier);
    // Without the identifier unparkCell could not find the cell again once it is parked. A cell
    // that brings its own keeps it and is reused under that one.
    if (cell && cell->reuseIdentifier().isEmpty())
        cell->setReuseIdentifier(identifier);
    return cell;
}

// Unlike the overload above, this one always gives a cell: an unknown identifier is logged and
// answered with a default cell that carries it. The index path does not affect the choice.
UITableViewCell* UITableView::dequeueReusableCellWithIdentifier(const QString& identifier, const IndexPath&)
{
    if (UITableViewCell* cell = dequeueReusableCellWithIdentifier(identifier))
        return cell;
    logProblem(QStringLiteral("no cell registered for \"%1\"").arg(identifier));
    return new UITableViewCell(UITableViewCell::CellStyle::Default, identifier);
}

// --- Swipe-to-delete -----------------------------------------------------------------------------------------

bool UITableView::isShowingDeleteConfirmation() const { return swipePhase_ == SwipePhase::Open; }

// Reports a row only once the button is fully open; while the finger is still dragging there is
// none.
std::optional<IndexPath> UITableView::indexPathForDeleteConfirmation() const
{
    return swipePhase_ == SwipePhase::Open ? swipePath_ : std::nullopt;
}

// There is no mode in which the whole table is edited: `true` changes nothing, and `false` closes
// the delete button that may be showing.
void UITableView::setEditing(bool editing, bool animated)
{
    if (!editing)
        hideDeleteConfirmation(animated);
}

bool UITableView::isEditing() const { return false; }

// Both sides have a say: the data source must allow editing the row, and the delegate must answer
// the Delete style for it. Without a delegate Delete is assumed.
bool UITableView::canSwipeRow(const IndexPath& indexPath)
{
    UITableViewDataSource* ds = dataSource_.get();
    if (!ds || !geometry_.contains(indexPath) || !ds->canEditRowAtIndexPath(this, indexPath))
        return false;
    UITableViewDelegate* d = delegate_.get();
    const auto style = d ? d->editingStyleForRowAtIndexPath(this, indexPath) : UITableViewCell::EditingStyle::Delete;
    return style == UITableViewCell::EditingStyle::Delete;
}

// Starts a swipe on a row that has a cell, leaving the phase at Dragging for setSwipeOffset and
// finishSwipe. Gives false if the row is not shown or a callback ended the swipe.
bool UITableView::beginSwipe(const IndexPath& indexPath)
{
    const auto it = visible_.constFind(indexPath);
    if (it == visible_.cend() || !it.value().cell)
        return false;
    UITableViewCell* cell = it.value().cell;
    setPressed(std::nullopt);
    UITableViewDelegate* d = delegate_.get();
    const QString title = d ? d->titleForDeleteConfirmationButtonForRowAtIndexPath(this, indexPath)
                            : QStringLiteral("删除");
    swipeCell_ = cell;
    swipePath_ = indexPath;
    swipePhase_ = SwipePhase::Dragging;
    swipeStartOffset_ = 0;
    if (d)
        d->willBeginEditingRowAtIndexPath(this, indexPath);
    // The delegate may have reloaded the table in its callback. recycleCell has then cleared
    // swipeCell_, and there is no row left to swipe.
    if (!swipeCell_)
        return false;
    UIButton* button = cell->ensureDeleteConfirmation(title);
    // The cell may still have its button from an earlier swipe. Removing the target first keeps
    // one tap from running commitDelete twice.
    button->removeTarget(this);
    button->addTarget(this, [this] { commitDelete(); }, UIControl::TouchUpInside);
    cell->willTransitionToState(UITableViewCell::StateShowingDeleteConfirmationMask);
    return swipeCell_ != nullptr;
}

void UITableView::setSwipeOffset(double offset)
{
    if (!swipeCell_)
        return;
    const double width = swipeCell_->deleteConfirmationWidth();
    // Past the button's width the row follows with resistance.
    if (offset > width)
        offset = width + (offset - width) / 3;
    // With a button 80 wide, a drag of 110 moves the row by 80 + 30 / 3 = 90. A negative offset
    // becomes 0, so the row cannot be pushed to the other side.
    swipeCell_->setSwipeOffset(qMax(0.0, offset));
}

// Settles a swipe as open or closed from wherever the row is now. Open keeps swipeCell_ and
// swipePath_, which commitDelete needs; closed lets go of them at once and tells the delegate when
// the row is back in place.
void UITableView::finishSwipe(bool open, bool animated)
{
    QPointer<UITableViewCell> cell = swipeCell_;
    if (!cell || !swipePath_) {
        swipePhase_ = SwipePhase::None;
        return;
    }
    const IndexPath path = *swipePath_;
    const double from = cell->swipeOffset();
    const double seconds = animated ? kSwipeAnimationSeconds : 0;
    const auto step = [cell](double v) {
        if (cell)
            cell->setSwipeOffset(v);
    };
    if (open) {
        swipePhase_ = SwipePhase::Open;
        cell->setDeleteConfirmationShown(true);
        animateValue(this, from, cell->deleteConfirmationWidth(), seconds, step, [cell] {
            if (cell)
                cell->didTransitionToState(UITableViewCell::StateShowingDeleteConfirmationMask);
        });
        return;
    }
    // The state is reset before the row starts to move. animateValue may call `done` at once, and
    // another row may be swiped while this one still slides back.
    swipePhase_ = SwipePhase::None;
    swipeCell_ = nullptr;
    swipePath_.reset();
    cell->setDeleteConfirmationShown(false);
    cell->willTransitionToState(UITableViewCell::StateDefaultMask);
    // A callback at the end of the animation may destroy the table or the cell, so both are
    // checked before each use.
    QPointer<UITableView> self = this;
    animateValue(this, from, 0, seconds, step, [self, cell, path] {
        if (cell) {
            // A new swipe on the same row may have begun meanwhile.
            if (!self || self->swipeCell_ != cell)
                cell->removeDeleteConfirmation();
            cell->didTransitionToState(UITableViewCell::StateDefaultMask);
        }
        if (self) {
            if (auto* d = self->delegate_.get())
                d->didEndEditingRowAtIndexPath(self, path);
        }
    });
}

// The layout comes first because beginSwipe needs a cell for the row, so a row out of view gives
// false. Any other open row is closed before, as the table tracks a single swipe.
bool UITableView::showDeleteConfirmationForRowAtIndexPath(const IndexPath& indexPath)
{
    ensureLaidOut();
    hideDeleteConfirmation(false);
    if (!canSwipeRow(indexPath) || !beginSwipe(indexPath))
        return false;
    finishSwipe(true, false);
    return true;
}

void UITableView::hideDeleteConfirmation(bool animated)
{
    if (swipePhase_ != SwipePhase::None)
        finishSwipe(false, animated);
}

void UITableView::commitDelete()
{
    if (!swipePath_)
        return;
    // Copied first, because closing the row resets swipePath_.
    const IndexPath path = *swipePath_;
    QPointer<UITableView> self = this;
    // Closing without animation finishes the editing callbacks before the data source is told to
    // delete. They may destroy the table, hence the check that follows. Taking the row out of the
    // data and the table is up to the data source.
    hideDeleteConfirmation(false);
    if (!self)
        return;
    if (auto* ds = dataSource_.get())
        ds->commitEditingStyle(this, UITableViewCell::EditingStyle::Delete, path);
}

// A cell without a current path, for instance one fading out after its row was deleted, is
// ignored.
void UITableView::accessoryButtonTapped(UITableViewCell* cell)
{
    const auto path = indexPathForCell(cell);
    if (!path)
        return;
    if (auto* d = delegate_.get())
        d->accessoryButtonTappedForRowWithIndexPath(this, *path);
}

// Where the finger first went down: at 150, 200 after a movement of -12, 3 it began at 162, 197.
// The row under that point is the one meant, even if the finger has since slipped to a neighbour.
QPointF UITableView::panStartPoint(UIPanGestureRecognizer* recognizer) const
{
    return recognizer->locationInView(this) - recognizer->translationInView(this);
}

bool UITableView::gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer)
{
    if (recognizer != panGestureRecognizer())
        return UIScrollView::gestureRecognizerShouldBegin(recognizer);
    auto* pan = panGestureRecognizer();
    const QPointF start = panStartPoint(pan);
    // A touch that began on the section index belongs to the index, so the table does not start to
    // scroll under it.
    if (index_ && !index_->isHidden() && index_->frame().contains(start))
        return false;
    const QPointF t = pan->translationInView(this);
    const bool horizontal = qAbs(t.x()) > qAbs(t.y());
    // A sideways pan counts as a swipe only if the table cannot scroll that way. With a button
    // open it is accepted on any row, so that handlePan can close it; otherwise it must go left
    // over a row that may be deleted. Equal movement in both directions counts as vertical.
    if (horizontal && !canScrollAlong(QPointF(t.x(), 0))) {
        if (swipePhase_ == SwipePhase::Open)
            return true;
        ensureData();
        const auto path = geometry_.rowAt(start.y());
        return path && t.x() < 0 && canSwipeRow(*path);
    }
    return UIScrollView::gestureRecognizerShouldBegin(recognizer);
}

// Splits one pan between swiping and scrolling. The choice is made when it begins and held in
// swipePhase_: while that is Dragging, movements go to the row, and otherwise they pass to the
// base class, which scrolls.
void UITableView::handlePan(UIPanGestureRecognizer* recognizer)
{
    const QPointF t = recognizer->translationInView(this);
    switch (recognizer->state()) {
    case UIGestureRecognizer::State::Began: {
        const bool horizontal = qAbs(t.x()) > qAbs(t.y()) && !canScrollAlong(QPointF(t.x(), 0));
        const auto path = geometry_.rowAt(panStartPoint(recognizer).y());
        if (swipePhase_ == SwipePhase::Open) {
            // A pan on the open row takes hold of it where it is: with the row 80 to the left,
            // moving the finger 30 to the right leaves it at 50.
            if (horizontal && path && path == swipePath_ && swipeCell_) {
                swipePhase_ = SwipePhase::Dragging;
                swipeStartOffset_ = swipeCell_->swipeOffset();
                setSwipeOffset(swipeStartOffset_ - t.x());
                return;
            }
            // Any other pan closes the open row. If it is sideways, that is all it does; a
            // vertical one goes on to scroll the table.
            hideDeleteConfirmation(true);
            if (horizontal)
                return;
        } else if (horizontal && path && t.x() < 0 && canSwipeRow(*path)) {
            if (beginSwipe(*path))
                setSwipeOffset(-t.x());
            return;
        }
        break;
    }
    case UIGestureRecognizer::State::Changed:
        if (swipePhase_ == SwipePhase::Dragging) {
            setSwipeOffset(swipeStartOffset_ - t.x());
            return;
        }
        break;
    case UIGestureRecognizer::State::Ended:
    case UIGestureRecognizer::State::Cancelled:
        if (swipePhase_ == SwipePhase::Dragging) {
            const double velocity = recognizer->velocityInView(this).x();
            const double offset = swipeCell_ ? swipeCell_->swipeOffset() : 0;
            const double width = swipeCell_ ? swipeCell_->deleteConfirmationWidth() : 0;
            // With a button 80 wide the row opens beyond 40. A quick flick overrides the distance:
            // to the left it opens from any offset, to the right it closes.
            bool open = offset > width / 2;
            if (velocity < -kSwipeFlickSpeed)
                open = true;
            else if (velocity > kSwipeFlickSpeed)
                open = false;
            // A cancelled gesture was not finished by the user, so it closes the row however far
            // it had come.
            finishSwipe(open && recognizer->state() == UIGestureRecognizer::State::Ended, true);
            return;
        }
        break;
    default:
        break;
    }
    UIScrollView::handlePan(recognizer);
}
