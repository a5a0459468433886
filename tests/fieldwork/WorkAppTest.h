/*
 * Drives the signed-in client to the work tab and on to its map by tapping what a user would tap,
 * and hands back the screen it reached. Each opener builds on the one before: signing in, then the
 * tab, then the map once location runs. A step that fails gives nullptr, so tests should check the
 * result before using it.
 */
#pragma once

#include "../customers/MapAppTest.h"
#include "composition/ZQMainViewController.h"
#include "fieldwork/ZQWorkHomeVIewController.h"
#include "fieldwork/ZQWorkViewController.h"
#include "toolkit/base/Utils.h"
#include "ui/UINavigationController.h"
#include "ui/UITabBar.h"

#include <QJsonDocument>
#include <QJsonObject>

// The whole client on the work tab, with scripted position fixes and the
// geocoder answering from the client's places table.
class WorkAppTest : public MapAppTest {
protected:
    // Indexes both the main screen's controllers and the tab bar's items, so the two must keep the
    // same order.
    static constexpr int kWorkTab = 3;

    void TearDown() override
    {
        // The permission answer is static and would otherwise carry over into the next test.
        CLLocationManager::setAuthorizationAnswer(std::nullopt);
        MapAppTest::TearDown();
    }
    UINavigationController* workNavigation() const
    {
        ZQMainViewController* main = mainScreen();
        return main ? qobject_cast<UINavigationController*>(main->viewControllers().value(kWorkTab)) : nullptr;
    }
    UIViewController* workTop() const
    {
        UINavigationController* navigation = workNavigation();
        return navigation ? navigation->topViewController() : nullptr;
    }
    template <typename T>
    T* workTopIs(int ms = EventPump::kBoundMs) const
    {
        // Waits up to `ms`, then casts again, so a timeout gives nullptr.
        pumpUntil([this] { return qobject_cast<T*>(workTop()) != nullptr; }, ms);
        return qobject_cast<T*>(workTop());
    }
    // Signs `phone` in (when no one is) and shows the work tab.
    ZQWorkHomeVIewController* openWorkTab(const QString& phone = kManager)
    {
        // An existing session is kept, and `phone` is then ignored.
        if (!mainScreen())
            signIn(phone);
        ZQMainViewController* main = mainScreen();
        if (!main || !driver.tap(main->tabBar()->itemViews().value(kWorkTab)))
            return nullptr;
        return workTopIs<ZQWorkHomeVIewController>();
    }
    // The work map from the tab's "外勤", once its location service runs.
    ZQWorkViewController* openWorkMap(const QString& phone = kManager)
    {
        if (!openWorkTab(phone) || !driver.tap(QStringLiteral("外勤")))
            return nullptr;
        auto* map = workTopIs<ZQWorkViewController>();
        if (!map || !pumpUntil([this] { return service()->isRunning(); }))
            return nullptr;
        return map;
    }
    LocationService* service() const { return Utils::appDelegate()->locationService(); }
    bool backTo(UIViewController* screen)
    {
        // Pops one screen without animation; the work navigation must exist.
        workNavigation()->popViewController(false);
        return pumpUntil([&] { return workTop() == screen; });
    }
    static QJsonObject paramOf(const RecordedRequest& request) { return CrmModel::paramOf(request); }
};
