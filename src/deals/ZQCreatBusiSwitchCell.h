#pragma once

#include "ui/UITableViewCell.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class UIImageView;
class UILabel;
class UISwitch;
class ZQBusinessIntroGetParamer;

// The "重要生意" row of the deal form, made from its resource
// "ZQCreatBusiSwitchCell" and reused as "creatBusiSwitchCell": on exactly
// for `IsImportant` "1"; a turn goes to `backSwithcOn`.
class ZQCreatBusiSwitchCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCreatBusiSwitchCell";
    static constexpr const char* kReuseIdentifier = "creatBusiSwitchCell";

    ZQCreatBusiSwitchCell(CellStyle style = CellStyle::Default, const QString& reuseIdentifier = {},
                          QWidget* parent = nullptr);
    ~ZQCreatBusiSwitchCell() override;

    UIImageView* iPicIV() const { return iPicIV_; }
    UILabel* iTextLabel() const { return iTextLabel_; }
    UISwitch* iSwitch() const { return iSwitch_; }

    std::function<void(bool on)> backSwithcOn;

    void cellForDataSource(const QStringList& dataSource, const std::shared_ptr<ZQBusinessIntroGetParamer>& model);
    void setOn(UISwitch* sender);

    void layoutSubviews() override;

private:
    UIImageView* iPicIV_ = nullptr;
    UILabel* iTextLabel_ = nullptr;
    UISwitch* iSwitch_ = nullptr;
};
