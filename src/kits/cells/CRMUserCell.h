#pragma once

#include "records/ZQRecord.h"
#include "ui/UITableViewCell.h"

#include <QPointer>

class UIButton;
class UIImageView;
class UILabel;

// A colleague row of the pickers: check box, round picture, name and
// "department|role". Made from the cell resource "CRMUserCell".
class CRMUserCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "CRMUserCell";
    static constexpr double kRowHeight = 60;

    explicit CRMUserCell(const QString& reuseIdentifier = QString::fromLatin1(kResourceName),
                         QWidget* parent = nullptr);
    ~CRMUserCell() override;

    UIButton* signButton() const;
    UIImageView* avtarView() const;
    UILabel* nameLabel() const;
    UILabel* titleLabel() const;

    // Set before configuring: in a meeting call a colleague without a mobile
    // number cannot be chosen.
    bool isMetingCall = false;

    // Shows `contact`; a chosen colleague who is in `cannotReSelectUsers`
    // is locked (the row ignores touches).
    void configureWithCompanyContact(const RecordPtr& contact, const QList<RecordPtr>& cannotReSelectUsers);

    void layoutSubviews() override;

private:
    QPointer<UIButton> signButton_;
    QPointer<UIImageView> avtarView_;
    QPointer<UILabel> nameLabel_;
    QPointer<UILabel> titleLabel_;
};
