#pragma once

#include "CrmAppTest.h"

#include "records/ZQRecord.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class BriefingListController;
class CreateBriefingViewController;
class UINavigationController;
class UIViewController;
class ZQTheBriefingCell;

// The whole client with the briefing feed reached from the work tab, the
// briefing screens' clock fixed at 2026-12-15 09:00.
class BriefingAppTest : public CrmAppTest {
protected:
    static const QString kToday;

    void SetUp() override;
    void TearDown() override;

    // The member id the service knows the user by (the briefings' owner ID).
    QString idOf(const QString& phone) { return platform.user(phone).muid; }
    // A briefing of today by the user of `phone`.
    CrmModel::Briefing briefingBy(const QString& id, const QString& phone);
    // Signs `phone` in (when no one is), taps the work tab and "简报"; the
    // feed once it is the shown screen.
    BriefingListController* openFeed(const QString& phone = kManager);
    UINavigationController* workNavigation() const;
    UIViewController* workTop() const;
    template <typename T>
    T* workTopIs(int ms = EventPump::kBoundMs) const
    {
        pumpUntil([this] { return qobject_cast<T*>(workTop()) != nullptr; }, ms);
        return qobject_cast<T*>(workTop());
    }
    // The feed's create menu, kind 0 to 3 ("发日报" ... "发年报"): the editor's
    // summary step once it shows and, when asked, its figures' wait panel has gone.
    CreateBriefingViewController* openNewBriefing(BriefingListController* feed, int kind, bool waitForFigures = true);
    // Waits until the feed shows `rows` cards.
    bool waitForRows(BriefingListController* feed, int rows);
    // The `param` of the n-th request (1-based) to the feed's path.
    std::optional<QJsonObject> nthFeedParam(int n);
    int feedRequests() const;
    ZQTheBriefingCell* card(BriefingListController* feed, int row);
    // The ids of a list of likers, persons, shown comments or comments.
    static QStringList ids(const ListPtr& list);
};
