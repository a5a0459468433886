#pragma once

#include "ui/UITableViewCell.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class UIImageView;
class UILabel;
class UIScrollView;

// A chooser row of the deal form, made from its resource
// "ZQCreatBusiSelectCell" and reused as "creatBusiSelectCell":
// `iSelectType` 0 the owner and 1 the participants (round avatars in a
// strip, one every 34 points), 2 the deal's source (its text). Without a
// value the row shows its title in grey, left-aligned; beside an owner the
// title stands right-aligned; participants hide it.
class ZQCreatBusiSelectCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCreatBusiSelectCell";
    static constexpr const char* kReuseIdentifier = "creatBusiSelectCell";

    ZQCreatBusiSelectCell(CellStyle style = CellStyle::Default, const QString& reuseIdentifier = {},
                          QWidget* parent = nullptr);
    ~ZQCreatBusiSelectCell() override;

    UIImageView* iPicIV() const { return iPicIV_; }
    UIScrollView* iScrollView() const { return iScrollView_; }
    UIImageView* iArrowIV() const { return iArrowIV_; }
    UILabel* iScrollLabel() const { return iScrollLabel_; }

    quint64 iSelectType = 0;

    // `value`: kinds 0 and 1 a list of person records, kind 2 the source code
    // text. Nothing happens for an empty `dataSource`.
    void cellForDataSource(const QStringList& dataSource, const QVariant& value);
    void isHidden(bool hidden);
    using UITableViewCell::isHidden;

    void layoutSubviews() override;

private:
    UIImageView* iPicIV_ = nullptr;
    UIScrollView* iScrollView_ = nullptr;
    UIImageView* iArrowIV_ = nullptr;
    UILabel* iScrollLabel_ = nullptr;
};
