#pragma once

#include "ui/UITableViewCell.h"

#include <QPointer>

class DelayedSteps;
class UIButton;
class UIImageView;
class UILabel;
class UITableView;
struct IndexPath;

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

    // What the menus of areas (CRM and Work tabs) share: the row made or reused
    // with its tapped shade, the grey gap above a section, and the tap mark
    // (the arrow turns and the row stays shaded for a second).
    static UITableViewCell* menuRow(UITableView* table, QObject* owner, const QString& title, const QString& imageName);
    static UIView* sectionGap(double width, double height);
    static void markTapped(UITableView* table, const IndexPath& indexPath, DelayedSteps& steps);

private:
    QPointer<UIImageView> headImageView_;
    QPointer<UILabel> titleLabel_;
    QPointer<UIButton> arrowBtn_;
};
