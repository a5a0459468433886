#pragma once

#include "CrmAppTest.h"
#include "ImModel.h"
#include "ImTestUser.h"
#include "contacts/ZQContactListViewController.h"
#include "crm/ZQCrmViewController.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UINavigationController.h"
#include "ui/UISearchBar.h"
#include "ui/UITableView.h"
#include "ui/UITextField.h"

#include <QJsonArray>
#include <QJsonObject>
#include <optional>

// The whole client signed in, on the CRM tab, with the sample contacts.
class ContactsAppTest : public CrmAppTest {
protected:
    static constexpr const char* kList = CrmModel::kContactListPath;

    void SetUp() override
    {
        CrmAppTest::SetUp();
        crm.setContacts(CrmModel::sampleContacts());
        // The message centre asks for its conversations once signed in.
        ImTestUser::knowEveryToken(im);
        im.install(backend);
    }
    // The list as the CRM tab's "联系人" opens it.
    ZQContactListViewController* openContacts(const QString& phone = kManager)
    {
        signIn(phone);
        if (!openCrmTab() || !driver.tap(QStringLiteral("联系人")))
            return nullptr;
        return crmTopIs<ZQContactListViewController>();
    }
    // A list of another variant pushed on the CRM tab.
    ZQContactListViewController* pushList(quint64 variant, const QString& id = {})
    {
        signIn(kManager);
        if (!openCrmTab())
            return nullptr;
        auto* list = new ZQContactListViewController;
        list->iContactType = variant;
        list->ID = id;
        crmNavigation()->pushViewController(list, false);
        return crmTopIs<ZQContactListViewController>();
    }
    bool waitForSections(ZQContactListViewController* list, int sections)
    {
        return pumpUntil([&] { return list->tableView()->numberOfSections() == sections; });
    }
    QString listPath() const { return QString::fromLatin1(kList); }
    // The param of the n-th list request (from 1).
    std::optional<QJsonObject> nthListParam(int n)
    {
        const std::optional<RecordedRequest> request = backend.waitForRequest(listPath(), EventPump::kBoundMs, n);
        return request ? std::optional<QJsonObject>(CrmModel::paramOf(*request)) : std::nullopt;
    }
    // The loading panel, which takes the touches while shown, has gone.
    bool loaded() { return pumpUntil([&] { return driver.toastText().isEmpty(); }); }
    bool typeSearch(ZQContactListViewController* list, const QString& text)
    {
        if (!loaded() || !driver.tap(list->searchItem()->customView()))
            return false;
        // The field slides over the bar first.
        UIView* field = list->mySearchBar()->searchField();
        return pumpUntil([&] { return ScreenDriver::isShown(field); }) && driver.type(field, text);
    }

    ImModel im;
};
