#pragma once

#include "foundation/IndexPath.h"
#include "ui/TableGeometry.h"
#include "ui/TableIndexMapping.h"
#include "ui/UIScrollView.h"
#include "ui/UITableViewCell.h"
#include "ui/UITableViewDataSource.h"
#include "ui/UITableViewDelegate.h"
#include "ui/WeakDelegate.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class UITableViewIndex;
class UITableViewHeaderFooterView;

// A list of rows in sections, plain (section headers stick to the top while
// their section scrolls under them) or grouped (sections apart on a grey
// background). Only the visible rows have cells: a cell that scrolls out goes
// to the reuse queue of its identifier and comes back from
// dequeueReusableCellWithIdentifier() for another row.
//
// reloadData() asks the data source for the sections, rows and heights at
// once (so contentSize and the row rectangles are right after it returns)
// and builds the visible cells at the next layout (layoutIfNeeded(), or
// visibleCells() and the like, which lay out first).
//
// Ownership: cells, header and footer views given to the table become its
// subviews. A view the table lets go of (a replaced table header, a section
// header scrolled out) is removed from the table and so destroyed unless its
// owner keeps it (UIView::setKeptByOwner). Cells in the reuse queue stay the
// table's; cells without a reuse identifier are kept (hidden) for a while and
// destroyed when many pile up, unless kept by their owner.
class UITableView : public UIScrollView {
    Q_OBJECT
public:
    enum class Style { Plain, Grouped };
    enum class ScrollPosition { None, Top, Middle, Bottom };
    enum class RowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
    enum class SeparatorStyle { None, SingleLine, SingleLineEtched };

    static constexpr double kAutomaticDimension = -1;
    static constexpr double kDefaultRowHeight = 44;
    // The section index title that shows a magnifying glass and scrolls to the top.
    static constexpr const char* kIndexSearch = "{search}";

    using CellFactory = std::function<UITableViewCell*(const QString& reuseIdentifier)>;

    explicit UITableView(const QRectF& frame = {}, Style style = Style::Plain, QWidget* parent = nullptr);
    ~UITableView() override;

    Style style() const;

    UITableViewDataSource* dataSource() const;
    void setDataSource(UITableViewDataSource* dataSource);
    UITableViewDelegate* delegate() const;
    // Also the scroll-view delegate.
    void setDelegate(UITableViewDelegate* delegate);

    // --- Metrics.
    double rowHeight() const;                // 44
    void setRowHeight(double height);
    double sectionHeaderHeight() const;      // used for kAutomaticDimension
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const;
    void setSectionFooterHeight(double height);
    double estimatedRowHeight() const;       // kept; heights are asked for (see rebuildGeometry)
    void setEstimatedRowHeight(double height);

    // --- Separators.
    SeparatorStyle separatorStyle() const;
    void setSeparatorStyle(SeparatorStyle style);
    QColor separatorColor() const;
    void setSeparatorColor(const QColor& color);
    QMarginsF separatorInset() const;        // left 15 by default
    void setSeparatorInset(const QMarginsF& inset);
    QMarginsF layoutMargins() const;
    void setLayoutMargins(const QMarginsF& margins);

    // --- Views around the rows. The table header sits above the first
    // section and the table footer below the last, both as wide as the table
    // and as high as their frames (set the view again after changing its
    // height). A plain table draws empty separator lines below its last row
    // until it has a footer view. The background view lies behind everything,
    // where its placement says.
    UIView* tableHeaderView() const;
    void setTableHeaderView(UIView* view);
    UIView* tableFooterView() const;
    void setTableFooterView(UIView* view);
    UIView* backgroundView() const;
    void setBackgroundView(UIView* view);
    // BelowContent (the default): the background is what a list shows while it
    // is empty; it fills the room below the header view and the sections (their
    // headers and rows) down to the foot of the visible area, at least
    // kMinimumBackgroundRoom, and scrolls with them. Bounds: it fills the
    // visible area behind everything (a backdrop a clear header lets show).
    // While the table has no row or shows a background below its content, its
    // load-more footer is hidden whatever its owner set: nothing is to load.
    enum class BackgroundPlacement { Bounds, BelowContent };
    static constexpr double kMinimumBackgroundRoom = 160;
    BackgroundPlacement backgroundPlacement() const;
    void setBackgroundPlacement(BackgroundPlacement placement);

    // --- Section index.
    QColor sectionIndexColor() const;
    void setSectionIndexColor(const QColor& color);
    QColor sectionIndexBackgroundColor() const;
    void setSectionIndexBackgroundColor(const QColor& color);
    QColor sectionIndexTrackingBackgroundColor() const;
    void setSectionIndexTrackingBackgroundColor(const QColor& color);
    int sectionIndexMinimumDisplayRowCount() const;
    void setSectionIndexMinimumDisplayRowCount(int count);
    // The index as shown (null while there is none).
    UITableViewIndex* sectionIndexView() const;
    // Acts as a touch on the index title at `index`.
    void selectSectionIndex(int index);

    // --- Data.
    void reloadData();
    void reloadSectionIndexTitles();
    void reloadRowsAtIndexPaths(const QList<IndexPath>& indexPaths, RowAnimation animation);
    void reloadSections(const QList<int>& sections, RowAnimation animation);
    void insertRowsAtIndexPaths(const QList<IndexPath>& indexPaths, RowAnimation animation);
    void deleteRowsAtIndexPaths(const QList<IndexPath>& indexPaths, RowAnimation animation);
    void insertSections(const QList<int>& sections, RowAnimation animation);
    void deleteSections(const QList<int>& sections, RowAnimation animation);
    // Changes between begin and end are applied together at endUpdates():
    // deletions and reloads by the old positions, insertions by the new ones.
    // A batch that does not match the data source's new counts is logged and
    // the table reloads instead.
    void beginUpdates();
    void endUpdates();

    int numberOfSections();
    int numberOfRowsInSection(int section);

    // --- Geometry (content coordinates).
    QRectF rectForSection(int section);
    QRectF rectForHeaderInSection(int section);
    QRectF rectForFooterInSection(int section);
    QRectF rectForRowAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForRowAtPoint(const QPointF& point);
    QList<IndexPath> indexPathsForRowsInRect(const QRectF& rect);
    std::optional<IndexPath> indexPathForCell(const UITableViewCell* cell);

    // --- Visible cells and views.
    // The cell showing the row, or null when the row is not on screen.
    UITableViewCell* cellForRowAtIndexPath(const IndexPath& indexPath);
    QList<UITableViewCell*> visibleCells();
    QList<IndexPath> indexPathsForVisibleRows();
    UIView* headerViewForSection(int section);
    UIView* footerViewForSection(int section);

    // --- Scrolling.
    void scrollToRowAtIndexPath(const IndexPath& indexPath, ScrollPosition position, bool animated);
    void scrollToNearestSelectedRow(ScrollPosition position, bool animated);

    // --- Selection. Selecting from code tells the delegate nothing.
    bool allowsSelection() const;
    void setAllowsSelection(bool allows);
    bool allowsMultipleSelection() const;
    void setAllowsMultipleSelection(bool allows);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    QList<IndexPath> indexPathsForSelectedRows() const;
    // None deselects every row.
    void selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated, ScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    // Acts as a tap on the row by the user: highlight, will-select, select, did-select.
    void tapRowAtIndexPath(const IndexPath& indexPath);

    // --- Reuse.
    void registerClass(const QString& identifier, CellFactory factory);
    template <typename Cell>
    void registerClass(const QString& identifier)
    {
        registerClass(identifier, [](const QString& id) {
            return new Cell(UITableViewCell::CellStyle::Default, id);
        });
    }
    // Cells from the interface resource `resourceName` (ResourceRegistry).
    void registerNib(const QString& resourceName, const QString& identifier);
    // A queued cell, else a new one of the registered kind, else null.
    UITableViewCell* dequeueReusableCellWithIdentifier(const QString& identifier);
    // As above, but never null: an unregistered identifier gives a default cell (logged).
    UITableViewCell* dequeueReusableCellWithIdentifier(const QString& identifier, const IndexPath& indexPath);
    // Cells alive for this table: shown, queued or kept for reuse (tests).
    int liveCellCount() const;

    // --- Swipe-to-delete.
    bool isShowingDeleteConfirmation() const;
    std::optional<IndexPath> indexPathForDeleteConfirmation() const;
    // Shows the delete button on the row, as a swipe to the left does.
    bool showDeleteConfirmationForRowAtIndexPath(const IndexPath& indexPath);
    void hideDeleteConfirmation(bool animated = true);
    // Ends a swipe-to-delete (false); the table has no other editing mode.
    void setEditing(bool editing, bool animated = false);
    bool isEditing() const;

    // Called by a cell's detail button.
    void accessoryButtonTapped(UITableViewCell* cell);

    void layoutSubviews() override;
    bool gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer) override;

protected:
    void handlePan(UIPanGestureRecognizer* recognizer) override;
    void contentOffsetDidChange() override;
    void touchesBegan(const UITouch& touch) override;
    void touchesMoved(const UITouch& touch) override;
    void touchesEnded(const UITouch& touch) override;
    void touchesCancelled(const UITouch& touch) override;
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    struct SectionView {
        QPointer<UIView> view;
        bool own = false;            // made by the table for a title
    };
    enum class SwipePhase { None, Dragging, Open };

    void init(Style style);
    UIScrollViewDelegate* scrollDelegate() const;
    void heightsChanged();
    void separatorsChanged();
    void ensureData();
    void ensureLaidOut();
    // Asks the data source and the delegate for the sections and heights.
    // Given the mapping of a batch of updates, rows that only moved keep the
    // heights asked for before and only the inserted and reloaded rows are
    // asked, so a change costs what it changes, not the rows already shown.
    void rebuildGeometry(const TableIndexMapping* moved = nullptr);
    void placeGeometry();
    double automaticHeight(bool footer, const QString& title) const;
    void layoutVisible();
    void layoutCells(const QRectF& visible);
    void layoutSectionViews(const QRectF& visible);
    void layoutFixedViews();
    // The room a background placed below the content takes (0 for none).
    double backgroundRoom() const;
    // Tells the load-more footer whether the list is empty (so it hides), and
    // sizes the content to hold a background below it.
    void settleBackgroundRoom();
    void raiseOverlays();
    void placeSectionView(int section, bool footer, const QRectF& visible);
    SectionView makeSectionView(int section, bool footer);
    void dropSectionView(const SectionView& entry, bool footer, int section);
    void dropStaleSectionViews();
    void parkSectionView(UIView* view, bool footer, int section);
    void releaseSectionView(UIView* view);
    void updateSectionIndex();
    UITableViewCell* obtainCell(const IndexPath& indexPath);
    void configureCell(UITableViewCell* cell, const IndexPath& indexPath);
    UITableViewCell::SeparatorLook separatorLookFor(const IndexPath& indexPath) const;
    void recycleCell(UITableViewCell* cell, const IndexPath& indexPath);
    void parkCell(UITableViewCell* cell);
    UITableViewCell* unparkCell(const QString& identifier);
    void trimParkedCells();
    void recycleAllCells();
    void applyBatch(const TableIndexMapping::Batch& batch, RowAnimation animation);
    void queueOrApply(const std::function<void(TableIndexMapping::Batch&)>& change, RowAnimation animation);
    UITableViewCell* cellForTouch(const UITouch& touch) const;
    void setPressed(const std::optional<IndexPath>& indexPath);
    void selectByUser(const IndexPath& indexPath);
    void setRowSelected(const IndexPath& indexPath, bool selected, bool animated);
    bool canSwipeRow(const IndexPath& indexPath);
    bool beginSwipe(const IndexPath& indexPath);
    void setSwipeOffset(double offset);
    void finishSwipe(bool open, bool animated);
    void commitDelete();
    void scrollToSection(int section);
    QPointF panStartPoint(UIPanGestureRecognizer* recognizer) const;

    Style style_ = Style::Plain;
    WeakDelegate<UITableViewDataSource> dataSource_;
    WeakDelegate<UITableViewDelegate> delegate_;

    double rowHeight_ = kDefaultRowHeight;
    double sectionHeaderHeight_ = 0;
    double sectionFooterHeight_ = 0;
    double estimatedRowHeight_ = 0;
    SeparatorStyle separatorStyle_ = SeparatorStyle::SingleLine;
    QColor separatorColor_;
    QMarginsF separatorInset_;
    QMarginsF layoutMargins_;

    QPointer<UIView> tableHeaderView_;
    QPointer<UIView> tableFooterView_;
    QPointer<UIView> backgroundView_;
    BackgroundPlacement backgroundPlacement_ = BackgroundPlacement::BelowContent;
    QPointer<RefreshFooter> footerHiddenForBackground_; // the footer last told its list is empty
    UITableViewIndex* index_ = nullptr;
    QStringList indexTitles_;
    QColor indexColor_;
    QColor indexBackground_;
    QColor indexTrackingBackground_;
    int indexMinimumRows_ = 0;

    // Data as last asked for.
    bool needsReload_ = true;
    TableGeometry geometry_;
    QList<TableGeometry::Section> sectionHeights_;
    QStringList headerTitles_;
    QStringList footerTitles_;
    bool headerHeightSet_ = false;
    bool footerHeightSet_ = false;
    int geometryGeneration_ = 0;
    double geometryWidth_ = -1;

    // Cells and section views on screen.
    struct VisibleCell {
        QPointer<UITableViewCell> cell;
        int generation = -1;     // the geometry its frame was set from
    };
    QMap<IndexPath, VisibleCell> visible_;
    QMap<int, SectionView> headers_;
    QMap<int, SectionView> footers_;
    // Section views from before a reload or a batch of updates, reused when the
    // delegate answers them again; `section` is where they now belong (-1: gone).
    struct StaleSectionView {
        QPointer<UIView> view;
        bool own = false;
        bool footer = false;
        int section = -1;
    };
    QList<StaleSectionView> staleSectionViews_;
    // Header and footer views the delegate gave that went off screen, hidden
    // in the table by (footer, section). A delegate may keep one view and hand
    // it out again without claiming it (setKeptByOwner): it must not be
    // destroyed while the delegate may still answer it. One is freed once the
    // delegate answers another view for its place, or its section is deleted.
    QMap<QPair<bool, int>, QPointer<UIView>> parkedSectionViews_;
    QList<QPointer<UITableViewCell>> parked_;      // oldest first
    QHash<QString, CellFactory> factories_;
    bool inLayout_ = false;
    bool overlaysBuried_ = false;    // a subview was added above the section views

    // Updates.
    int updateDepth_ = 0;
    TableIndexMapping::Batch pending_;
    RowAnimation pendingAnimation_ = RowAnimation::Automatic;

    // Selection and touches.
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    QList<IndexPath> selected_;
    std::optional<IndexPath> pressed_;
    QPointF pressLocation_;
    bool touchConsumed_ = false;

    // Swipe-to-delete.
    SwipePhase swipePhase_ = SwipePhase::None;
    std::optional<IndexPath> swipePath_;
    QPointer<UITableViewCell> swipeCell_;
    double swipeStartOffset_ = 0;
};
