#pragma once

#include "ui/UICollectionViewCell.h"

#include <QVariantMap>
#include <optional>

class UIAvatarImageView;
class UIButton;
class UIImageView;
class UINameLabel;

// A tile of a member grid: a round avatar with the name under it, a remove
// mark and an unread mark; or, without data, the add or remove tile. Made
// from the resource "UIUserCollectionViewCell"; hosts set `cellType` and
// `showRemove`, then call updateData, and every layout pass draws the tile
// from those three.
class UIUserCollectionViewCell final : public UICollectionViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "UIUserCollectionViewCell";
    enum CellType { Member = 0, Add = 1, Remove = 2 };
    static constexpr double kWidth = 50;
    static constexpr double kHeight = 60;

    explicit UIUserCollectionViewCell(QWidget* parent = nullptr);
    ~UIUserCollectionViewCell() override;

    int cellType = Member;
    bool showRemove = false;
    std::optional<QVariantMap> data;
    UIAvatarImageView* avatarImageView = nullptr;
    UINameLabel* nameLabel = nullptr;
    // The remove mark; it takes no touches (a host removes in its own selection).
    UIButton* removeButton = nullptr;
    UIImageView* ifReadImageView = nullptr;

    void awakeFromNib();
    void updateData(const std::optional<QVariantMap>& value);
    void layoutSubviews() override;

private:
    // Each switch-on adds a recogniser, so it is asked for only on a change.
    void setProfileTap(const std::optional<QVariantMap>& params);
    std::optional<QVariantMap> profileTap_;
    bool profileTapSet_ = false;
};
