#pragma once

#include "ui/UICollectionViewCell.h"

#include <QVariant>

class UIButton;

// A plain tile kept beside the "more" panel: one rounded, grey-bordered
// button filling the cell. The cell takes no touches itself.
class UIMoreCollectionViewCell final : public UICollectionViewCell {
    Q_OBJECT
public:
    explicit UIMoreCollectionViewCell(QWidget* parent = nullptr);
    explicit UIMoreCollectionViewCell(const QRectF& frame, QWidget* parent = nullptr);
    ~UIMoreCollectionViewCell() override;

    UIButton* cellItemButton() const { return cellItemButton_; }
    // The tile's record is not shown: the argument is ignored.
    void updateData(const QVariant& data);

    void layoutSubviews() override;

private:
    void build();

    UIButton* cellItemButton_ = nullptr;
};
