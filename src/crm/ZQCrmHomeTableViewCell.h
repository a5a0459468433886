#pragma once

#include "ui/UITableViewCell.h"

#include <QPointer>

class UIButton;
class UIImageView;
class UILabel;

// One row of a menu of areas: an icon, a title and a disclosure arrow whose
// selected state marks the tapped row. Made from the cell resource
// "ZQCrmHomeTableViewCell"; the Work tab's menu shows it too.
class ZQCrmHomeTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCrmHomeTableViewCell";

    explicit ZQCrmHomeTableViewCell(const QString& reuseIdentifier = QString::fromLatin1(kResourceName),
                                    QWidget* parent = nullptr);
    ~ZQCrmHomeTableViewCell() override;

    UIImageView* headImageView() const;
    UILabel* titleLabel() const;
    UIButton* arrowBtn() const;

    void layoutSubviews() override;

private:
    QPointer<UIImageView> headImageView_;
    QPointer<UILabel> titleLabel_;
    QPointer<UIButton> arrowBtn_;
};
