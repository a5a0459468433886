#pragma once

#include "CrmAppTest.h"
#include "CrmModelInvite.h"
#include "CrmModelNotices.h"
#include "CrmModelProfile.h"
#include "records/ZQCustomerModel.h"
#include "server/HttpExchange.h"
#include "ui/ResourceRegistry.h"
#include "ui/UINavigationItem.h"

#include <QJsonObject>

class UIButton;
class UINavigationController;
class ZQProfileViewController;

// The whole client signed in, with the fake's profile model: the
// salesperson (the user), 李四 (a colleague with the menu, relation 2), 王五
// (relation 3) and 赵六 (relation 5).
class ProfileAppTest : public CrmAppTest {
protected:
    static const QString kColleague;  // 李四
    static const QString kNoMenu;     // 王五
    static const QString kOtherLook;  // 赵六
    static const QString kSummaryPath;

    void SetUp() override;

    // Signs `phone` in with the profile model installed.
    void signInProfile(const QString& phone = kSalesperson);
    void installMoreServices() override;
    // Taps the "me" tab and waits for its profile.
    ZQProfileViewController* openMeTab();
    // The screen registered as `name`, made for pushing on the "me" tab, the
    // salesperson signed in (once, unless the test signed someone in) and the
    // tab shown; null when any fails.
    template <typename T>
    T* makeForMeTab(const char* name)
    {
        if (!signedInOnce_ && !mainScreen()) {
            signInProfile();
            signedInOnce_ = true;
        }
        if (!openMeTab())
            return nullptr;
        return ResourceRegistry::shared().make<T>(QString::fromLatin1(name));
    }
    // Pushes `screen` on the "me" tab and waits until it shows.
    void pushOnMeTab(UIViewController* screen);
    UINavigationController* meNavigation() const;
    UIViewController* meTop() const;
    template <typename T>
    T* meTopIs(int ms = EventPump::kBoundMs) const
    {
        pumpUntil([this] { return qobject_cast<T*>(meTop()) != nullptr; }, ms);
        return qobject_cast<T*>(meTop());
    }
    // Pushes a profile of `id` on the "me" tab, as other screens open one,
    // and waits for its summary to be answered.
    ZQProfileViewController* pushProfile(const QString& id, bool waitForReply = true);
    QString ownId() const;
    int summaryCount() const { return static_cast<int>(backend.requestsTo(kSummaryPath).size()); }
    // The image name a bar item's button shows.
    static QString itemImage(const QList<class UIBarButtonItem*>& items);
    // Row titles of a profile's menu, section by section, flattened.
    static QStringList menuTitles(const ZQProfileViewController* profile);
    bool waitForSummaries(int count);

    CrmProfileModel profile{platform};
    CrmInviteModel invite{platform};
    // The notice list asks its first page as soon as it shows.
    CrmNoticeModel notices{platform};

private:
    bool signedInOnce_ = false;
};
