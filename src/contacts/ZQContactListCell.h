#pragma once

#include "records/ZQRecord.h"
#include "ui/UITableViewCell.h"

#include <QPointer>

class UIImageView;
class UILabel;
class UIViewController;

// The contact row, made from the cell resource "ZQContactListCell". List
// type 3 is the colleague row: round picture, name and "department|role".
// The row keeps the record it shows and its hosting screen.
class ZQContactListCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQContactListCell";
    static constexpr quint64 kColleagueRow = 3;

    explicit ZQContactListCell(const QString& reuseIdentifier = QString::fromLatin1(kResourceName),
                               QWidget* parent = nullptr);
    ~ZQContactListCell() override;

    quint64 iContactListType() const { return iContactListType_; }
    void setIContactListType(quint64 type) { iContactListType_ = type; }
    UIViewController* iViewController() const;
    void setIViewController(UIViewController* controller);
    RecordPtr dataSource() const { return dataSource_; }
    // Shows `contact` and keeps it.
    void cellForDataSource(const RecordPtr& contact);

    UIImageView* avatarView() const;
    UILabel* nameLabel() const;
    UILabel* detailLabel() const;

    void layoutSubviews() override;

private:
    quint64 iContactListType_ = 0;
    QPointer<UIViewController> iViewController_;
    RecordPtr dataSource_;
    QPointer<UIImageView> avatarView_;
    QPointer<UILabel> nameLabel_;
    QPointer<UILabel> detailLabel_;
};
