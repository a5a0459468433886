#pragma once

#include "CrmModelSettings.h"
#include "ProfileAppTest.h"
#include "profile/ZQProfileViewController.h"
#include "profile/ZQSettingViewController.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UINavigationController.h"

// The whole client signed in as the salesperson, on the settings screen
// reached from the own profile's settings item; the fake answers the
// version query too.
class SettingsAppTest : public ProfileAppTest {
protected:
    static constexpr const char* kCompanyListPath = AccountPlatformModel::kCompanyListPath;

    void installMoreServices() override
    {
        ProfileAppTest::installMoreServices();
        versions.install(backend);
    }
    int companyListCount() const
    {
        return static_cast<int>(backend.requestsTo(QString::fromLatin1(kCompanyListPath)).size());
    }
    // Signs in, opens the "me" tab and taps its settings item; the settings
    // once the company list is answered.
    ZQSettingViewController* openSettings()
    {
        signInProfile();
        ZQProfileViewController* me = openMeTab();
        if (!me || !waitForSummaries(2))
            return nullptr;
        const int before = companyListCount();
        const QList<UIBarButtonItem*> items = me->navigationItem()->leftBarButtonItems();
        if (items.isEmpty() || !driver.tap(items.first()->customView()))
            return nullptr;
        auto* settings = meTopIs<ZQSettingViewController>();
        if (!settings)
            return nullptr;
        pumpUntil([&] { return companyListCount() > before && HttpExchange::inFlight() == 0; });
        pump(100);
        return settings;
    }
    // Pushes a screen made from its resource on the "me" tab, as the settings do.
    template <typename T>
    T* pushNamed(const char* name)
    {
        auto* screen = ResourceRegistry::shared().make<T>(QString::fromLatin1(name));
        if (!screen)
            return nullptr;
        meNavigation()->pushViewController(screen, false);
        pump(50);
        return screen;
    }
    // Taps the row with this text on the front screen.
    bool tapRow(const QString& text)
    {
        UIView* row = driver.findByText(text);
        return row && driver.tap(row);
    }

    VersionServiceModel versions;
};
