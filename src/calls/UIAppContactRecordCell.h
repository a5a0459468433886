#pragma once

#include "ui/UITableViewCell.h"

#include <QPointer>
#include <QVariantMap>

class UIButton;
class UILabel;

// A call record's row: the participants' names, the call's time and the
// button that calls them again.
class UIAppContactRecordCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kReuseIdentifier = "cellIdentifier";

    explicit UIAppContactRecordCell(CellStyle style = CellStyle::Default, const QString& reuseIdentifier = {},
                                    QWidget* parent = nullptr);
    ~UIAppContactRecordCell() override;

    UIButton* phoneButton() const { return phoneButton_.data(); }
    UILabel* namesLabel() const { return namesLabel_.data(); }
    UILabel* timeLabel() const { return timeLabel_.data(); }
    QVariantMap dataDic() const { return dataDic_; }
    // Shows the record's "linker" names, joined by "、", and its "created".
    void setDataDic(const QVariantMap& record);

private:
    QPointer<UIButton> phoneButton_;
    QPointer<UILabel> namesLabel_;
    QPointer<UILabel> timeLabel_;
    QVariantMap dataDic_;
};
