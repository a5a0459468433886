#pragma once

#include "ui/UITableViewCell.h"

#include <QPointer>

class UILabel;

// A row of two labels, made from its resource "UIBasicSimpleTableViewCell";
// the screens that use it fill the labels.
class UIBasicSimpleTableViewCell : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "UIBasicSimpleTableViewCell";

    explicit UIBasicSimpleTableViewCell(CellStyle style = CellStyle::Default, const QString& reuseIdentifier = {},
                                        QWidget* parent = nullptr);
    ~UIBasicSimpleTableViewCell() override;

    UILabel* leftLabel() const { return leftLabel_; }
    UILabel* rightLabel() const { return rightLabel_; }

private:
    UILabel* leftLabel_ = nullptr;
    UILabel* rightLabel_ = nullptr;
};

// A mail row: its title and the list time of its "created" seconds; made
// from its resource "CheckMailTitleCell".
class CheckMailTitleCell : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "CheckMailTitleCell";

    explicit CheckMailTitleCell(CellStyle style = CellStyle::Default, const QString& reuseIdentifier = {},
                                QWidget* parent = nullptr);
    ~CheckMailTitleCell() override;

    UILabel* topTitleLabel() const { return topTitleLabel_; }
    UILabel* timeShowLabel() const { return timeShowLabel_; }

    void upDateDate(const QVariantMap& data);

private:
    UILabel* topTitleLabel_ = nullptr;
    UILabel* timeShowLabel_ = nullptr;
};
