#pragma once

// The discussion-group pickers over the whole client: the company address
// book pushed on the CRM tab against the fake back end's colleagues and
// discussion groups, and what its result block received.
#include "CrmAppTest.h"
#include "DiscussionModel.h"
#include "records/ZQRecord.h"

#include <QList>
#include <QStringList>

class ZQCompanyContactListController;
class ZQDiscussionListController;
class ZQDiscussionUserListController;
class ZQSelectListViewController;

class DiscussionPickerTest : public CrmAppTest {
protected:
    struct Setup {
        bool forSelect = true;
        bool single = false;
        bool limit = true;
        bool withBlock = true;
        QList<RecordPtr> selected{};
        QList<RecordPtr> locked{};
    };

    void SetUp() override;

    // Signs the manager in once, pushes an address book set up so.
    ZQCompanyContactListController* openBook(const Setup& setup);
    // Taps the book's "讨论组" entry; the group list once its reply is in.
    ZQDiscussionListController* openGroups();
    // Taps the group row; the member list once its reply is in.
    ZQDiscussionUserListController* openMembers(const QString& groupName);
    // Taps a member or group row once no notice covers the list.
    bool tapRowNamed(ZQSelectListViewController* screen, const QString& name);
    static QStringList ids(const QList<RecordPtr>& users);
    static int stripPictures(ZQSelectListViewController* screen);
    static std::shared_ptr<class ZQContactModel> person(const QString& id);
    QStringList groupRowNames(ZQDiscussionListController* groups) const;

    DiscussionModel discussions;
    QList<QStringList> results;
    QPointer<ZQCompanyContactListController> book;

private:
    bool signedIn_ = false;
};
