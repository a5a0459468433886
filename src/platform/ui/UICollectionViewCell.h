#pragma once

#include "ui/UICollectionReusableView.h"

#include <QPointer>

class UICollectionView;

// One item of a collection view. Subclasses put their views into
// contentView(), which fills the cell. The background view lies behind the
// content; the selected background view replaces it while the cell is
// selected or highlighted. A subclass may override setSelected() and
// setHighlighted() to show its own marks (call the base).
class UICollectionViewCell : public UICollectionReusableView {
    Q_OBJECT
public:
    explicit UICollectionViewCell(QWidget* parent = nullptr);
    explicit UICollectionViewCell(const QRectF& frame, QWidget* parent = nullptr);
    ~UICollectionViewCell() override;

    UIView* contentView() const;
    // The cell owns these views; setting one replaces (and destroys) the previous.
    UIView* backgroundView() const;
    void setBackgroundView(UIView* view);
    UIView* selectedBackgroundView() const;
    void setSelectedBackgroundView(UIView* view);

    bool isSelected() const;
    virtual void setSelected(bool selected);
    bool isHighlighted() const;
    virtual void setHighlighted(bool highlighted);

    // The collection view showing the cell, or null.
    UICollectionView* collectionView() const;

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    void init();
    void replaceView(QPointer<UIView>& slot, UIView* view);
    void updateBackgrounds();

    UIView* contentView_ = nullptr;
    QPointer<UIView> backgroundView_;
    QPointer<UIView> selectedBackgroundView_;
    bool selected_ = false;
    bool highlighted_ = false;
};
