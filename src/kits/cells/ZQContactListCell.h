#pragma once

#include "kits/addressbook/ContactCallText.h"
#include "records/ZQRecord.h"
#include "ui/UITableViewCell.h"

#include <QPointer>
#include <QVariantMap>
#include <memory>

class ProfileModel;
class UIButton;
class UIImageView;
class UILabel;
class UIViewController;
class ZQPersonModel;

// The row of one person known to the CRM, made from the cell resource
// "ZQContactListCell", with a call button and a message button. The kind of
// list (iContactListType) decides what the row shows and offers:
//   0 the contact list: name, department and title; the customer; texts
//   1 a customer's or deal's contacts: name; department|title; texts
//   2 the owner and participants: name; department|role; chat
//   3 the company directory and pickers: as 2
// Calls and texts to contacts (0 and 1) are logged on the CRM service, with
// the deal's id in a deal's contacts; colleagues' never are. A call through
// the dialer is logged only when the dialer opened, a call through the call
// service when its screen was presented, a text only when the composer
// reports it sent. Main thread.
class ZQContactListCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQContactListCell";
    static constexpr const char* kReuseIdentifier = "contactListCell";
    static constexpr quint64 kContactList = 0;
    static constexpr quint64 kObjectContacts = 1;
    static constexpr quint64 kObjectTeam = 2;
    static constexpr quint64 kColleagueRow = 3;
    static constexpr int kPhoneButtonTag = 1201;
    static constexpr int kMessageButtonTag = 1202;

    explicit ZQContactListCell(const QString& reuseIdentifier = QString::fromLatin1(kResourceName),
                               QWidget* parent = nullptr);
    ~ZQContactListCell() override;

    quint64 iContactListType() const { return iContactListType_; }
    void setIContactListType(quint64 type) { iContactListType_ = type; }
    QString iBusinessID() const { return iBusinessID_; }
    void setIBusinessID(const QString& id) { iBusinessID_ = id; }
    UIViewController* iViewController() const;
    void setIViewController(UIViewController* controller);
    // The person shown (a contact, or a colleague in the person fields).
    std::shared_ptr<ZQPersonModel> iContactModel() const { return iContactModel_; }
    RecordPtr dataSource() const;
    // The title the row's delete confirmation would carry ("编辑", "移除").
    QString iTitleStr() const { return iTitleStr_; }

    UIImageView* iHeadPicIV() const;
    UILabel* iNameLabel() const;
    UILabel* iCompanyNamelabel() const;
    UIButton* iPhoneBtn() const;
    UIButton* iMobilePhoneBtn() const;
    UIImageView* avatarView() const { return iHeadPicIV(); }
    UILabel* nameLabel() const { return iNameLabel(); }
    UILabel* detailLabel() const { return iCompanyNamelabel(); }

    // Shows `contact` (a person record) for the current list type and keeps it.
    void cellForDataSource(const RecordPtr& contact);

    // The call button: the call sheet when the person has a number.
    void makePhoneCell();
    // The message button: the chat (types 2, 3) or the composer (0, 1).
    void sendMessage();
    // The call sheet (isPhone) or the composer.
    void makePhoneOrMessage(bool isPhone, const std::shared_ptr<ZQPersonModel>& model);
    // The one-to-one chat with the person.
    void setupIMcontroller();
    // One entry of the call sheet chosen, by its title.
    void chooseCallEntry(const QString& title);

    // The call helper's rules, named as the row's other screens know them.
    static QString proccessPhone(const QString& text) { return ContactCallText::proccessPhone(text); }
    static QString dialableNumber(const QString& number) { return ContactCallText::dialableNumber(number); }
    // The first line of list type 0: the name, then department|title in grey.
    void changeLabel(const QString& name, const QString& appenStr, const QString& appenString);
    // "a|b", or the one that is not empty.
    static QString string(const QString& first, const QString& appenString);

    void layoutSubviews() override;

private:
    // The shown person as the call helper takes it, and the list kind's rules.
    ContactCallText::Person callPerson(const ZQPersonModel& model) const;
    ContactCallText::Rules callRules() const;
    void fillButtons();
    UIViewController* hostScreen() const;

    quint64 iContactListType_ = 0;
    QString iBusinessID_;
    QString iTitleStr_;
    QPointer<UIViewController> iViewController_;
    std::shared_ptr<ZQPersonModel> iContactModel_;
    RecordPtr dataSource_;
    QPointer<UIImageView> avatarView_;
    QPointer<UILabel> nameLabel_;
    QPointer<UILabel> detailLabel_;
    QPointer<UIButton> phoneButton_;
    QPointer<UIButton> messageButton_;
    QPointer<ContactCallText> callText_;
};
