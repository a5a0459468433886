#pragma once

#include "toolkit/sheets/DownSheetModel.h"
#include "ui/UITableViewCell.h"

class UIImageView;
class UILabel;

// One row of the bottom menu sheet: an icon at the left, the title centred
// over the whole row, and an inset background with rounded corners that
// takes the model's colours for the normal and the selected look.
class DownSheetCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr int kHairlineTag = 8881;

    explicit DownSheetCell(CellStyle style = CellStyle::Default, const QString& reuseIdentifier = {},
                           QWidget* parent = nullptr);

    // Shows the model (kept as cellData).
    void setData(const DownSheetModelPtr& model);
    DownSheetModelPtr cellData() const;
    UIImageView* leftView() const;
    UILabel* InfoLabel() const;
    // The inset background (the cell's background view).
    UIView* insetBackground() const;

    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;

private:
    QRectF insetFrame() const;
    void showImage(const QString& name);

    UIImageView* leftView_ = nullptr;
    UILabel* infoLabel_ = nullptr;
    UIView* background_ = nullptr;
    DownSheetModelPtr cellData_;
};
