/*
 * Flows the items of each section into lines and keeps the resulting frames for later queries.
 * prepareLayout() does all the computing: it walks the sections once, taking the values from the
 * delegate if it adopts the flow-layout interface and from the layout's properties otherwise, and
 * fills sections_ and contentSize_. The query methods only read these two, so they answer for the
 * last prepareLayout() and find nothing before it. Each property setter calls invalidateLayout(),
 * but the stored frames change only when prepareLayout() runs again.
 */
#include "ui/UICollectionViewFlowLayout.h"

#include "ui/UICollectionView.h"
#include "ui/UICollectionViewDelegate.h"

#include <algorithm>

namespace {

// Slack for rounding: in doubles 0.1 + 0.2 comes out slightly above 0.3, and without the slack an
// item that fits exactly could move to the next line.
constexpr double kEpsilon = 1e-6;

// The layout is computed for a vertical flow; a horizontal one is the same
// computation with x and y exchanged.
QSizeF flipped(const QSizeF& size, bool flip)
{
    // Exchanging twice gives the size back, so this serves both the item sizes coming in and the
    // content size going out.
    return flip ? size.transposed() : size;
}

QRectF flipped(const QRectF& rect, bool flip)
{
    return flip ? QRectF(rect.y(), rect.x(), rect.height(), rect.width()) : rect;
}

// (left, top, right, bottom) as seen by the vertical computation.
QMarginsF flipped(const QMarginsF& m, bool flip)
{
    // The computation's left is the real top of a horizontal flow, and its top the real left: (1,
    // 2, 3, 4) becomes (2, 1, 4, 3).
    return flip ? QMarginsF(m.top(), m.left(), m.bottom(), m.right()) : m;
}

UICollectionViewLayoutAttributes supplementary(const QString& kind, int section, const QRectF& frame)
{
    UICollectionViewLayoutAttributes attributes;
    attributes.category = UICollectionViewLayoutAttributes::Category::SupplementaryView;
    attributes.elementKind = kind;
    // A section has at most one header and one footer, so kind and section identify the view and
    // the item is 0.
    attributes.indexPath = IndexPath(section, 0);
    attributes.frame = frame;
    return attributes;
}

} // namespace

UICollectionViewFlowLayout::UICollectionViewFlowLayout(QObject* parent) : UICollectionViewLayout(parent) {}

UICollectionViewFlowLayout::~UICollectionViewFlowLayout() = default;

QSizeF UICollectionViewFlowLayout::itemSize() const { return itemSize_; }
void UICollectionViewFlowLayout::setItemSize(const QSizeF& size)
{
    itemSize_ = size;
    invalidateLayout();
}

double UICollectionViewFlowLayout::minimumLineSpacing() const { return lineSpacing_; }
void UICollectionViewFlowLayout::setMinimumLineSpacing(double spacing)
{
    lineSpacing_ = spacing;
    invalidateLayout();
}

double UICollectionViewFlowLayout::minimumInteritemSpacing() const { return interitemSpacing_; }
void UICollectionViewFlowLayout::setMinimumInteritemSpacing(double spacing)
{
    interitemSpacing_ = spacing;
    invalidateLayout();
}

QMarginsF UICollectionViewFlowLayout::sectionInset() const { return sectionInset_; }
void UICollectionViewFlowLayout::setSectionInset(const QMarginsF& inset)
{
    sectionInset_ = inset;
    invalidateLayout();
}

QSizeF UICollectionViewFlowLayout::headerReferenceSize() const { return headerSize_; }
void UICollectionViewFlowLayout::setHeaderReferenceSize(const QSizeF& size)
{
    headerSize_ = size;
    invalidateLayout();
}

QSizeF UICollectionViewFlowLayout::footerReferenceSize() const { return footerSize_; }
void UICollectionViewFlowLayout::setFooterReferenceSize(const QSizeF& size)
{
    footerSize_ = size;
    invalidateLayout();
}

UICollectionViewFlowLayout::ScrollDirection UICollectionViewFlowLayout::scrollDirection() const { return direction_; }
void UICollectionViewFlowLayout::setScrollDirection(ScrollDirection direction)
{
    direction_ = direction;
    invalidateLayout();
}

void UICollectionViewFlowLayout::prepareLayout()
{
    // Cleared before the check for a view, so that a layout without one reports no elements and no
    // size instead of old frames.
    sections_.clear();
    contentSize_ = {};
    UICollectionView* view = collectionView();
    if (!view) return;

    const bool flip = direction_ == ScrollDirection::Horizontal;
    // UICollectionViewDelegate is a virtual base, from which static_cast cannot go down. Null
    // means that the layout's own properties apply.
    auto* flowDelegate = dynamic_cast<UICollectionViewDelegateFlowLayout*>(view->delegate());
    const QMarginsF viewInset = view->contentInset();
    const QSizeF viewSize = view->bounds().size();
    // The extent across the flow (the width of a vertical flow).
    const double across = flip ? viewSize.height() - viewInset.top() - viewInset.bottom()
                               : viewSize.width() - viewInset.left() - viewInset.right();

    double along = 0; // the running extent along the flow
    const int sectionCount = view->numberOfSections();
    for (int section = 0; section < sectionCount; ++section) {
        SectionLayout layout;
        const QMarginsF inset = flipped(
            flowDelegate ? flowDelegate->insetForSectionAtIndex(view, this, section) : sectionInset_, flip);
        const double lineSpacing =
            flowDelegate ? flowDelegate->minimumLineSpacingForSectionAtIndex(view, this, section) : lineSpacing_;
        const double itemSpacing = flowDelegate
                                       ? flowDelegate->minimumInteritemSpacingForSectionAtIndex(view, this, section)
                                       : interitemSpacing_;
        const QSizeF header = flipped(
            flowDelegate ? flowDelegate->referenceSizeForHeaderInSection(view, this, section) : headerSize_, flip);
        const QSizeF footer = flipped(
            flowDelegate ? flowDelegate->referenceSizeForFooterInSection(view, this, section) : footerSize_, flip);
        // Taken before the header, so that the section's bounds cover header, insets, items and
        // footer.
        const double sectionStart = along;

        // Only the extent along the flow counts: the header spans the whole extent across, outside
        // the section inset. At 0 or less there is no header and no room is taken.
        if (header.height() > 0) {
            layout.header = supplementary(UICollectionView::kElementKindSectionHeader, section,
                                          flipped(QRectF(0, along, across, header.height()), flip));
            along += header.height();
        }
        along += inset.top();

        const int count = view->numberOfItemsInSection(section);
        // Collected first, so the delegate is asked once per item although the line filling below
        // reads a size several times.
        QList<QSizeF> sizes;
        sizes.reserve(count);
        for (int item = 0; item < count; ++item) {
            const IndexPath indexPath(section, item);
            sizes.append(flipped(flowDelegate ? flowDelegate->sizeForItemAtIndexPath(view, this, indexPath) : itemSize_,
                                 flip));
        }

        const double available = across - inset.left() - inset.right();
        double fullLineSpacing = -1; // the spacing the full lines above were given
        int first = 0;
        while (first < count) {
            // Fill one line.
            double used = sizes[first].width();
            double lineHeight = sizes[first].height();
            // The first item is taken without a width test. An item wider than the line thus gets
            // a line to itself, and the outer loop advances each time.
            int end = first + 1;
            while (end < count && used + itemSpacing + sizes[end].width() <= available + kEpsilon) {
                used += itemSpacing + sizes[end].width();
                lineHeight = std::max(lineHeight, sizes[end].height());
                ++end;
            }
            const int inLine = end - first;
            const bool lastLine = end == count;
            // With items 100 wide, spacing 5 and 320 available, three items use 310; the 10 left
            // over two gaps makes the spacing 10, and x runs 0, 110, 220. A last line of two uses
            // 205, still fits with 5 more, and takes spacing 10 as well, so its items stand at 0
            // and 110.
            double spacing = itemSpacing;
            if (!lastLine && inLine > 1) {
                // The test for more than one item keeps the divisor above 0; a single item stays
                // at the left inset.
                spacing += (available - used) / (inLine - 1);
                // Overwritten by each stretched line, so the last line follows the nearest one
                // above it.
                fullLineSpacing = spacing;
            } else if (lastLine && fullLineSpacing > spacing
                       && used + (inLine - 1) * (fullLineSpacing - itemSpacing) <= available + kEpsilon) {
                // The last line keeps to the columns of the lines above.
                spacing = fullLineSpacing;
            }
            double x = inset.left();
            for (int item = first; item < end; ++item) {
                const QSizeF size = sizes[item];
                UICollectionViewLayoutAttributes attributes;
                attributes.indexPath = IndexPath(section, item);
                attributes.frame = flipped(QRectF(x, along + (lineHeight - size.height()) / 2, size.width(),
                                                  size.height()), flip);
                // Appended in item order, so the position in the list equals the row; the lookup
                // by index path relies on this.
                layout.items.append(attributes);
                x += size.width() + spacing;
            }
            along += lineHeight;
            // No line spacing after the last line; the bottom inset follows directly.
            if (!lastLine) along += lineSpacing;
            first = end;
        }

        along += inset.bottom();
        if (footer.height() > 0) {
            layout.footer = supplementary(UICollectionView::kElementKindSectionFooter, section,
                                          flipped(QRectF(0, along, across, footer.height()), flip));
            along += footer.height();
        }
        layout.bounds = flipped(QRectF(0, sectionStart, across, along - sectionStart), flip);
        // Empty sections are stored too, so the position in sections_ equals the section number.
        sections_.append(layout);
    }
    // across already leaves out the view's content inset, so content and inset together fill the
    // view exactly across the flow.
    contentSize_ = flipped(QSizeF(across, along), flip);
}

QSizeF UICollectionViewFlowLayout::collectionViewContentSize() const
{
    return contentSize_;
}

QList<UICollectionViewLayoutAttributes> UICollectionViewFlowLayout::layoutAttributesForElementsInRect(
    const QRectF& rect) const
{
    QList<UICollectionViewLayoutAttributes> found;
    const auto take = [&](const UICollectionViewLayoutAttributes& attributes) {
        // Frames that only touch the edge of rect do not intersect it and are left out.
        if (attributes.frame.intersects(rect)) found.append(attributes);
    };
    for (const SectionLayout& section : sections_) {
        // Skips a whole section outside rect. QRectF::intersects() is false for bounds without
        // width or height, though items in them may still have area, so such a section is searched
        // element by element.
        if (!section.bounds.intersects(rect) && !section.bounds.isEmpty()) continue;
        if (section.header) take(*section.header);
        for (const UICollectionViewLayoutAttributes& item : section.items) take(item);
        if (section.footer) take(*section.footer);
    }
    return found;
}

std::optional<UICollectionViewLayoutAttributes> UICollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath) const
{
    // Paths outside the prepared layout, or asked for before it exists, give no attributes instead
    // of reading past the list.
    if (indexPath.section < 0 || indexPath.section >= sections_.size()) return std::nullopt;
    const SectionLayout& section = sections_[indexPath.section];
    if (indexPath.row < 0 || indexPath.row >= section.items.size()) return std::nullopt;
    return section.items[indexPath.row];
}

std::optional<UICollectionViewLayoutAttributes> UICollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(
    const QString& kind, const IndexPath& indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= sections_.size()) return std::nullopt;
    const SectionLayout& section = sections_[indexPath.section];
    // The row is ignored. The result is also empty when the section was laid out without a header.
    if (kind == QLatin1String(UICollectionView::kElementKindSectionHeader)) return section.header;
    if (kind == QLatin1String(UICollectionView::kElementKindSectionFooter)) return section.footer;
    return std::nullopt;
}
