#pragma once

#include "toolkit/views/UIGroupAvatarImageView.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UITableViewCell.h"

#include <QPointer>
#include <QVariantMap>

class UIButton;
class UIImageView;
class UILabel;

// A call record's row: the people called (each name after a space) with
// their picture or a composite of their pictures, whether the user placed
// the call, how long ago, and the button with which the list calls them
// again (the list sets its tag and action). Records are values: an equal
// record changes nothing, a different one refreshes the row.
class UIAppContactRecordCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kReuseIdentifier = "cellIdentifier";

    explicit UIAppContactRecordCell(CellStyle style = CellStyle::Default, const QString& reuseIdentifier = {},
                                    QWidget* parent = nullptr);
    ~UIAppContactRecordCell() override;

    UIGroupAvatarImageView* contactImage() const { return contactImage_.data(); }
    UILabel* contactName() const { return contactName_.data(); }
    UIImageView* contactState() const { return contactState_.data(); }
    UIButton* phoneButton() const { return phoneButton_.data(); }
    UILabel* timeLabel() const { return timeLabel_.data(); }
    QVariantMap dataDic() const { return dataDic_; }
    void setDataDic(const QVariantMap& record);
    void updateDataDic(const QVariantMap& record);
    // How many times the row was filled (an equal record does not count).
    int updates() const { return updates_; }

private:
    QPointer<UIGroupAvatarImageView> contactImage_;
    QPointer<UILabel> contactName_;
    QPointer<UIImageView> contactState_;
    QPointer<UILabel> timeLabel_;
    QPointer<UIButton> phoneButton_;
    QVariantMap dataDic_;
    bool filled_ = false;
    int updates_ = 0;
};
