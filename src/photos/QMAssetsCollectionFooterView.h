#pragma once

#include "ui/UICollectionReusableView.h"

class UILabel;

// The photo grid's footer: one centred line the picker fills.
class QMAssetsCollectionFooterView final : public UICollectionReusableView {
    Q_OBJECT
public:
    explicit QMAssetsCollectionFooterView(const QRectF& frame = QRectF(0, 0, 320, 46), QWidget* parent = nullptr);
    ~QMAssetsCollectionFooterView() override;

    UILabel* textLabel() const { return textLabel_; }
    void layoutSubviews() override;

private:
    UILabel* textLabel_ = nullptr;
};
