#pragma once

#include "calls/UIAppTootlePhoneViewController.h"
#include "records/ZQRecord.h"
#include "routes/CallRoutes.h"
#include "routes/ChooserRoutes.h"
#include "shell/ZQListViewController.h"

#include <QList>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

class UIAppTootlePhoneViewController;

// The chooser of a multi-party call's people: it offers three sources (CRM
// contacts, the company directory, the phone book), opens the one tapped with
// the right preselection and turns its answer into the call's participants.
// Without `tootleVC` it starts a new call; with it, it adds to that running
// call and closes its container. Every decision reads `tootleVC` as it is
// then, so a call screen gone meanwhile means a new call.
class UIAPPTootleChooseViewController final : public ZQListViewController, public ChooseMemberDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "UIAPPTootleChooseViewController";
    // The answer's form: the people of ZQContactModel records (CRM
    // contacts, directory) or of phone-book entries.
    static constexpr MemberChoice kContactRecords = MemberChoice::CallColleagues;
    static constexpr MemberChoice kPhoneBookEntries = MemberChoice::CallPhoneBook;
    static constexpr const char* kDefaultName = "Tuut";

    explicit UIAPPTootleChooseViewController(QObject* parent = nullptr);
    ~UIAPPTootleChooseViewController() override;

    void viewDidLoad() override;

    // The call screen that opened this chooser to add people; not owned.
    QPointer<UIAppTootlePhoneViewController> tootleVC;
    void setTootleVC(UIAppTootlePhoneViewController* call) { tootleVC = call; }

    void chooseMemberAction(const MemberList& members, MemberChoice choice) override;
    void gotoCompanyContactSingleSelect(bool single, const QList<RecordPtr>& cannotReSelectUsers,
                                        const QList<RecordPtr>& selectedUsers);
    void cancelChoose();
    void rightAction();
    static QString proccessPhone(const QString& text);

    // The people of a new call a source's answer becomes, the user (from the
    // signed-in profile) first.
    static QList<CallRoutes::CallParty> callParties(const MemberList& members, MemberChoice choice);
    // What the phone book starts with: the running call's people that have
    // a mobile, or the user's own entry, ticked, when the call has nobody.
    MemberList phoneBookPreselection() const;

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    void openContacts();
    void openDirectory();
    void openPhoneBook();
    // The running call's people that have a mobile, each nameless one
    // renamed "Tuut" on the call screen's own record first.
    QList<QVariantMap> callPeople() const;
};
