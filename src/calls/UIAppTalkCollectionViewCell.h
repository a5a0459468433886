#pragma once

#include "ui/UICollectionViewCell.h"

#include <memory>

class TalkModel;
class UIAvatarImageView;
class UILabel;

// A tile of the call screen: a round picture, a title under it, the
// participant's state text over the empty circle and a "being dialled" line.
// The same tile serves the participant grid (updateDataTalkModel; nothing
// makes the add tile) and the action bar (updateDataDic with a negative kind).
class UIAppTalkCollectionViewCell final : public UICollectionViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "UIAppTalkCollectionViewCell";
    static constexpr double kWidth = 60;
    static constexpr double kHeight = 92;
    // Action-bar kinds.
    static constexpr int kLeftBlank = -1;
    static constexpr int kEnd = -2;
    static constexpr int kRightBlank = -3;
    static constexpr int kEnded = -20;

    explicit UIAppTalkCollectionViewCell(QWidget* parent = nullptr);
    ~UIAppTalkCollectionViewCell() override;

    UIAvatarImageView* avatar = nullptr;
    UILabel* title = nullptr;
    UILabel* text = nullptr;
    UILabel* subText = nullptr;

    void awakeFromNib();
    // The title in the largest font (13 down to 9 points) that fits the tile.
    void fitTitle();
    void updateDataTalkModel(const std::shared_ptr<TalkModel>& model);
    // `dic` is not read; `type` below 0 picks an action-bar kind.
    void updateDataDic(const QVariantMap& dic, int type);

private:
    void clear();
};
