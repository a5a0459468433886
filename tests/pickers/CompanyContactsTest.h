#pragma once

#include "CrmAppTest.h"

#include "records/ZQRecord.h"
#include "ui/UINavigationController.h"
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <memory>

class ZQCompanyContactListController;
class ZQContactModel;
class ZQSelectListViewController;

// The company address book pushed on the CRM tab of the whole client, set up
// as its openers set it up, against the fake back end's colleagues and
// department tree. The opener's block records what it receives.
//
// Colleagues: 张三, bob, 1x and one without a name (n0..n3, department 10),
// then 李一..李九 (c1..c9, department 10), 李十 and 李百 (c10, c11,
// department 11) and 李千 (c12, department 111), each with a mobile number.
// Departments: 销售中心 (10) and 市场中心 (20) at the top, 华东销售部 (11)
// under 10, 上海一组 (111) under 11. The manager belongs to 10.
class CompanyContactsTest : public CrmAppTest {
protected:
    struct Setup {
        bool forSelect = true;
        bool single = false;
        bool limit = true;
        bool isIM = false;
        bool meetingCall = false;
        QList<RecordPtr> selected;
        QList<RecordPtr> locked;
    };

    void SetUp() override;

    // Signs in once, pushes an address book and waits for its first reply.
    ZQCompanyContactListController* open(const Setup& setup);
    // Back to the CRM home.
    void close();
    // The counter's text, "<none>" without one.
    static QString counter(ZQSelectListViewController* picker);
    static int pictures(ZQSelectListViewController* picker);
    // Taps a row showing `name` once no overlay or notice covers the list.
    bool tapName(UITableView* table, const QString& name);
    // Taps the strip's submit button.
    bool tapSubmit(ZQSelectListViewController* picker);
    // Waits until the stack rests with a screen of type T on top.
    template <typename T>
    T* restingTop()
    {
        pumpUntil([this] { return qobject_cast<T*>(crmTop()) != nullptr && !crmNavigation()->isTransitioning(); });
        return qobject_cast<T*>(crmTop());
    }

    static QList<CrmModel::Colleague> colleagues();
    static std::shared_ptr<ZQContactModel> person(const QString& id, bool selected = true);
    static QList<RecordPtr> nineChosen();
    static QJsonObject paramOf(const RecordedRequest& request);
    static QStringList idsOf(const QList<RecordPtr>& users);

    QList<QStringList> results;
    QList<bool> bookOnTopAtCall;

private:
    bool signedIn_ = false;
};
