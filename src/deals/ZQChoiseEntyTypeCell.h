#pragma once

#include "ui/UITableViewCell.h"

#include <QStringList>

class UIImageView;
class UILabel;

// One value of a fixed list: an icon, the value's text and a check mark
// (shown highlighted for the marked value). Made from the cell resource
// "ZQChoiseEntyTypeCell".
class ZQChoiseEntyTypeCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQChoiseEntyTypeCell";
    static constexpr const char* kReuseIdentifier = "choiseEntyTypeCell";

    explicit ZQChoiseEntyTypeCell(QWidget* parent = nullptr);
    ~ZQChoiseEntyTypeCell() override;

    static ZQChoiseEntyTypeCell* load();

    UIImageView* iNomalPic() const { return iNomalPic_; }
    UILabel* iTextLabel() const { return iTextLabel_; }
    UIImageView* iSelectPic() const { return iSelectPic_; }

    // `row` is [image name, text, mark, code]; the check mark shows when the
    // mark reads as a non-zero number. Anything shorter than two texts is ignored.
    void cellForDataSource(const QStringList& row);

    void layoutSubviews() override;

private:
    UIImageView* iNomalPic_ = nullptr;
    UILabel* iTextLabel_ = nullptr;
    UIImageView* iSelectPic_ = nullptr;
};
