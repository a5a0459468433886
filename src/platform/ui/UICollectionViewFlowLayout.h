#pragma once

#include "ui/UICollectionViewLayout.h"

#include <QMarginsF>

// Items in lines: a vertical flow fills rows left to right and grows
// downwards, a horizontal flow fills columns top to bottom and grows to the
// right. Each section has an optional header before it and footer after it
// (as wide as the collection view when vertical, as high when horizontal),
// and its items lie inside the section inset.
//
// A line holds as many items as fit with the minimum inter-item spacing; the
// spacing of a full line widens so that the line spans the section. A
// section's last line starts at the section's start with the spacing of the
// full lines above it (so a grid keeps its columns), or the minimum spacing
// when it is the only line. Items of one line are centred on the line's
// height. Lines are minimumLineSpacing apart.
//
// The values come from the collection view's delegate when it is a
// UICollectionViewDelegateFlowLayout (per item and per section), else from
// the layout's properties.
class UICollectionViewFlowLayout : public UICollectionViewLayout {
    Q_OBJECT
public:
    enum class ScrollDirection { Vertical, Horizontal };

    explicit UICollectionViewFlowLayout(QObject* parent = nullptr);
    ~UICollectionViewFlowLayout() override;

    QSizeF itemSize() const;                    // 50 x 50
    void setItemSize(const QSizeF& size);
    double minimumLineSpacing() const;          // 10
    void setMinimumLineSpacing(double spacing);
    double minimumInteritemSpacing() const;     // 10
    void setMinimumInteritemSpacing(double spacing);
    QMarginsF sectionInset() const;             // (left, top, right, bottom); none
    void setSectionInset(const QMarginsF& inset);
    QSizeF headerReferenceSize() const;         // none: no header
    void setHeaderReferenceSize(const QSizeF& size);
    QSizeF footerReferenceSize() const;
    void setFooterReferenceSize(const QSizeF& size);
    ScrollDirection scrollDirection() const;
    void setScrollDirection(ScrollDirection direction);

    void prepareLayout() override;
    QSizeF collectionViewContentSize() const override;
    QList<UICollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const QRectF& rect) const override;
    std::optional<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const override;
    std::optional<UICollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        const QString& kind, const IndexPath& indexPath) const override;

private:
    struct SectionLayout {
        QRectF bounds;
        QList<UICollectionViewLayoutAttributes> items;
        std::optional<UICollectionViewLayoutAttributes> header;
        std::optional<UICollectionViewLayoutAttributes> footer;
    };

    QSizeF itemSize_{50, 50};
    double lineSpacing_ = 10;
    double interitemSpacing_ = 10;
    QMarginsF sectionInset_;
    QSizeF headerSize_;
    QSizeF footerSize_;
    ScrollDirection direction_ = ScrollDirection::Vertical;

    QList<SectionLayout> sections_;
    QSizeF contentSize_;
};
