#pragma once

#include "profile/ZQInviteHandleContact.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UITableViewCell.h"

#include <QPointer>
#include <functional>

class UIButton;
class UILabel;

// A phone contact's row: the name's first character in a round badge, the
// name, the number and the invitation button, whose text and look follow
// the record's state. Made from its resource "ZQInviteAddressBookTableViewCell".
class ZQInviteAddressBookTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQInviteAddressBookTableViewCell";

    explicit ZQInviteAddressBookTableViewCell(QWidget* parent = nullptr);
    ~ZQInviteAddressBookTableViewCell() override;

    // A new cell from the resource.
    static ZQInviteAddressBookTableViewCell* fromResource();

    void handleData(const ZQInviteContactPersonPtr& person);

    UILabel* firstNameLable() const { return firstNameLable_; }
    UILabel* fullNameLable() const { return fullNameLable_; }
    UILabel* cellNumberLable() const { return cellNumberLable_; }
    UIButton* inviteButton() const { return inviteButton_; }

    // Whether a row's button takes taps: not invited and no invitation of
    // the record under way (a second tap would send a second invitation).
    static bool canInvite(const ZQInviteContactPersonPtr& person);
    // Invites the record's number. The record is inert until the reply; on
    // success it turns invited and `succeeded` runs (dropped with `context`).
    static void invite(const ZQInviteContactPersonPtr& person, QObject* context, std::function<void()> succeeded);

protected:
    void layoutSubviews() override;

private:
    QPointer<UILabel> firstNameLable_;
    QPointer<UILabel> fullNameLable_;
    QPointer<UILabel> cellNumberLable_;
    QPointer<UIButton> inviteButton_;
};
