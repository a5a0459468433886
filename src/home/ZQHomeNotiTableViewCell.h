#pragma once

#include "kits/homefeed/ZQHomePageNotiView.h"
#include "records/ZQRecord.h"
#include "ui/UITableViewCell.h"

// The dashboard's notices row: four tiles side by side (简报, 记录, 客户,
// 其他), tagged 1111 to 1114 for the boxes 1 to 4. Made from its resource
// "ZQHomeNotiTableViewCell"; never reused, so its tiles start at "0".
class ZQHomeNotiTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQHomeNotiTableViewCell";
    static constexpr int kFirstTileTag = 1111;
    static constexpr int kTileCount = 4;
    // The tiles stand close under the strip above them, and the row is as
    // high as they are: no blank band between the figures and the tiles.
    static constexpr double kTileTop = 15;
    static constexpr double kRowHeight = kTileTop + ZQHomePageNotiView::kHeight;

    explicit ZQHomeNotiTableViewCell(QWidget* parent = nullptr);
    ~ZQHomeNotiTableViewCell() override;

    // Builds the four tiles (again: earlier tiles are removed first).
    void awakeFromNib();
    // Entry i of `notices` (ZQHomePageNotiModel) shows its count on tile i;
    // tiles past the list's end keep what they show.
    void handleData(const ListPtr& notices);
    // The tile of box 1 to 4, or null.
    ZQHomePageNotiView* tileOfBox(int box) const;
};
