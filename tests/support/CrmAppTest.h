#pragma once

#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "ScriptedListCounts.h"
#include "WholeAppTest.h"

#include <QPointer>
#include <QSet>
#include <QString>

class UINavigationController;
class UITableView;
class UITableViewCell;
class UIView;
class UIViewController;
class ZQCrmViewController;
class ZQMainViewController;

// The whole client against the fake back end's account platform and CRM
// service, with a manager and a salesperson of one company. A test signs one
// of them in through the login screens and goes to the CRM tab.
class CrmAppTest : public WholeAppTest {
protected:
    static const QString kManager;
    static const QString kSalesperson;
    static const QString kPassword;
    static const QString kCompany;

    void SetUp() override;

    // Starts the client, signs `phone` in and waits for the main screen.
    void signIn(const QString& phone);
    // Routes more services on the back end, after the CRM model's, before the client starts.
    virtual void installMoreServices() {}
    // Taps the CRM tab; its home, once shown.
    ZQCrmViewController* openCrmTab();
    ZQMainViewController* mainScreen() const;
    // The navigation stack of the CRM tab.
    UINavigationController* crmNavigation() const;
    UIViewController* crmTop() const;
    // Waits until the CRM tab shows a screen of type T.
    template <typename T>
    T* crmTopIs(int ms = EventPump::kBoundMs) const
    {
        pumpUntil([this] { return qobject_cast<T*>(crmTop()) != nullptr; }, ms);
        return qobject_cast<T*>(crmTop());
    }
    // The texts of a table's rows in section 0, as shown.
    static QStringList rowTexts(UITableView* table, int section = 0);
    static UITableViewCell* cell(UITableView* table, int row, int section = 0);
    // Opens a list's scope menu from its title button and taps the row whose
    // text starts with `prefix`.
    bool chooseScopeRow(UIView* titleButton, const QString& prefix);

    AccountPlatformModel platform;
    CrmModel crm{platform};
    // The scope menus' numbers, scripted around the model.
    ScriptedListCounts listCounts;
    // The IDs of objects the sign-in leaves as the test laid them down.
    QSet<QString> leftAlone;
};
