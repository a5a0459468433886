#pragma once

#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITableViewCell.h"

#include <QPointer>
#include <QStringList>

class UIImageView;
class UILabel;
class UIView;

// One row of the profile's menu: an icon, a title and a disclosure arrow
// that is highlighted while the row is. Made from its resource "ZQProfileCell".
class ZQProfileCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQProfileCell";

    explicit ZQProfileCell(const QString& reuseIdentifier = QString::fromLatin1(kResourceName),
                           QWidget* parent = nullptr);
    ~ZQProfileCell() override;

    UIImageView* iPicIV() const { return iPicIV_; }
    UILabel* itextLabel() const { return itextLabel_; }
    UIImageView* iArrowIV() const { return iArrowIV_; }
    UIView* iLineVerticalView() const { return iLineVerticalView_; }
    UIView* iLineHorizontalView() const { return iLineHorizontalView_; }

    // `row`: the icon's image name, then the title.
    void changeModel(const QStringList& row);

    void layoutSubviews() override;

private:
    QPointer<UIImageView> iPicIV_;
    QPointer<UILabel> itextLabel_;
    QPointer<UIImageView> iArrowIV_;
    QPointer<UIView> iLineVerticalView_;
    QPointer<UIView> iLineHorizontalView_;
};
