#pragma once

#include "ui/UICollectionViewCell.h"
#include "ui/UIImage.h"

#include <QVariantMap>

class UIButton;
class UILabel;

// One tile of the chat bar's "more" panel: an icon button, its caption and
// a count badge, filled from a tile dictionary ("type", "imageName",
// "title", "tintColor", "textColor", "badageNumber", "enabled", "bgColor",
// "borderColor"). Made by the resource "AppCell".
class UIAppCollectionViewCell final : public UICollectionViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "AppCell";
    static constexpr double kBadgeHeight = 17;

    explicit UIAppCollectionViewCell(QWidget* parent = nullptr);
    ~UIAppCollectionViewCell() override;

    UIButton* imageButton() const { return imageButton_; }
    UIButton* textButton() const { return textButton_; }
    UILabel* badageLabel() const { return badageLabel_; }
    QVariantMap dataDic() const { return dataDic_; }

    void updateDataDic(const QVariantMap& data);
    // An image of `size` filled with `color`.
    static UIImage imageWithColor(const QColor& color, const QSizeF& size);
    // The badge text of a count: "" below 1, the count up to 99, else "...".
    static QString badgeText(qint64 count);

    void layoutSubviews() override;

private:
    UIButton* imageButton_ = nullptr;
    UIButton* textButton_ = nullptr;
    UILabel* badageLabel_ = nullptr;
    QVariantMap dataDic_;
    QColor fill_;
};
