// The one place that makes the profile's screens for other features.
#include "routes/ProfileRoutes.h"

#include "profile/ZQMyNotificationViewController.h"
#include "profile/ZQPersonalDynamicRecordController.h"
#include "profile/ZQProfileViewController.h"
#include "profile/ZQTitleMyViewController.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "ui/ResourceRegistry.h"
#include "ui/UINavigationController.h"

namespace {

// Used by the avatar's hook below, which tests the result for null before it gives the screen a
// user.
ZQProfileViewController* profileFromResource()
{
    return ResourceRegistry::shared().make<ZQProfileViewController>();
}

// The notice screen's own code of a box (0 none chosen).
qint64 noticeBoxCode(ProfileRoutes::NoticeBox box)
{
    // Default leaves the switch and ends at the 0 below, as would a value outside the listed ones;
    // Records, for example, gives 2.
    switch (box) {
    case ProfileRoutes::NoticeBox::Default:
        break;
    case ProfileRoutes::NoticeBox::Briefings:
        return 1;
    case ProfileRoutes::NoticeBox::Records:
        return 2;
    case ProfileRoutes::NoticeBox::Customers:
        return 3;
    case ProfileRoutes::NoticeBox::Others:
        return 4;
    }
    return 0;
}

// The lambda runs once, while this unit's static objects are initialised, and sets every opening
// as a side effect. The constant only gives that run a place to happen.
const bool kProfileRoutesSet = [] {
    ProfileRoutes::OpenProfile::set([](UINavigationController* navigation, const RecordPtr& user) {
        // Tested before the screen is made, so no screen is created that nothing would take over.
        if (!navigation)
            return;
        // Whatever screen the resource name gives is given the user by its
        // property, as the screen's resource is read.
        UIViewController* profile =
            ResourceRegistry::shared().instantiateScreen(QString::fromLatin1(ZQProfileViewController::kResourceName));
        if (!profile)
            return;
        // Set by name because only the base type is known here. The variant must hold exactly a
        // RecordPtr: a property reading another type would not get the user.
        profile->setProperty("user", QVariant::fromValue<RecordPtr>(user));
        navigation->pushViewController(profile, true);
    });
    ProfileRoutes::OpenPersonProfile::set([](UINavigationController* navigation, const QString& userID) {
        if (!navigation)
            return;
        // Only the ID is known on this route, so the record carries nothing else and the screen
        // has to work from that.
        auto user = std::make_shared<ZQCRMUserModel>();
        user->setID(userID);
        auto* profile = new ZQProfileViewController;
        profile->setUser(user);
        navigation->pushViewController(profile, true);
    });
    ProfileRoutes::MakeTitles::set([](const QString& userID, ProfileRoutes::TitleList shownList,
                                      const QString& title) {
        auto* titles = new ZQTitleMyViewController;
        titles->ID = userID;
        // The screen's own codes: 0 the praising titles, 1 the teasing ones.
        titles->iSelectIndex = shownList == ProfileRoutes::TitleList::Teasing ? 1 : 0;
        // An empty title leaves the one the screen has by itself.
        if (!title.isEmpty())
            titles->setTitle(title);
        return static_cast<UIViewController*>(titles);
    });
    ProfileRoutes::MakeNotices::set(
        [](ProfileRoutes::NoticeBox box,
           std::function<void(const QStringList& unread)> unreadCounts) -> UIViewController* {
            auto* list = ResourceRegistry::shared().make<ZQMyNotificationViewController>();
            if (!list)
                return nullptr;
            // For Default the screen keeps its own initial notiType, so the 0 of noticeBoxCode is
            // not written from here.
            if (box != ProfileRoutes::NoticeBox::Default)
                list->notiType = noticeBoxCode(box);
            // The callback is moved into the closure, since it is called after this function has
            // returned.
            list->returnNotiArray([unreadCounts = std::move(unreadCounts)](const QVariantList& unread) {
                // Calling an empty std::function throws, so a caller that wants no counts may pass
                // none.
                if (!unreadCounts)
                    return;
                // Order is kept and each count becomes text: 3 and 0 arrive as "3" and "0".
                QStringList counts;
                counts.reserve(unread.size());
                for (const QVariant& count : unread)
                    counts.append(count.toString());
                unreadCounts(counts);
            });
            return list;
        });
    ProfileRoutes::MakePersonalFeed::set(
        [](bool dynamics, const QString& title, const QString& userID) -> UIViewController* {
            auto* feed = ResourceRegistry::shared().make<ZQPersonalDynamicRecordController>();
            if (!feed)
                return nullptr;
            feed->dataType = dynamics ? 1 : 0;
            feed->showTitle = title;
            // Without a user ID the feed keeps the user it starts with.
            if (!userID.isEmpty())
                feed->user = userID;
            return feed;
        });
    // The avatar sits on a floor below the routes and cannot call them: it
    // keeps its hook, which this feature sets with the rest of its openings.
    UIAvatarImageView::setUserScreenFactory([](const QString& userId) -> UIViewController* {
        // Unlike the two profile routes above, this one returns the screen and pushes nothing;
        // showing it is left to the avatar's side. Null means there is nothing to show.
        ZQProfileViewController* profile = profileFromResource();
        if (!profile)
            return nullptr;
        auto user = std::make_shared<ZQContactModel>();
        user->setID(userId);
        profile->setUser(user);
        return profile;
    });
    return true;
}();

} // namespace
