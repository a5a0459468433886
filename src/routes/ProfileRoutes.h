#pragma once

#include "records/ZQCustomerModel.h"
#include "records/ZQRecord.h"
#include "routes/Route.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class UINavigationController;
class UIViewController;

// The profile's screens as other features open them.
namespace ProfileRoutes {

// Pushes (animated) the profile of `user` (a person record with at least its
// ID) onto `navigation`, made from its resource; nothing without a navigation.
struct OpenProfile : Route<OpenProfile, void(UINavigationController* navigation, const RecordPtr& user)> {
    static constexpr const char* kName = "ProfileRoutes::openProfile";
};
inline void openProfile(UINavigationController* navigation, const RecordPtr& user)
{
    OpenProfile::call(navigation, user);
}
// The same for the user of `userID`.
inline void openProfileOfUser(UINavigationController* navigation, const QString& userID)
{
    auto user = std::make_shared<ZQCRMUserModel>();
    user->setID(userID);
    openProfile(navigation, user);
}

// Pushes (animated) the profile of `userID` as a timeline's rows open it:
// made as the signed-in user's profile, which asks for that summary, and
// then given the person.
struct OpenPersonProfile
    : Route<OpenPersonProfile, void(UINavigationController* navigation, const QString& userID)> {
    static constexpr const char* kName = "ProfileRoutes::openPersonProfile";
};
inline void openPersonProfile(UINavigationController* navigation, const QString& userID)
{
    OpenPersonProfile::call(navigation, userID);
}

// The two lists of honour titles: the praising ones and the teasing ones.
enum class TitleList { Praising, Teasing };
// The honour titles of `userID`, the list `shownList` shown first, titled
// `title` when one is given; the opener places it.
struct MakeTitles
    : Route<MakeTitles, UIViewController*(const QString& userID, TitleList shownList, const QString& title)> {
    static constexpr const char* kName = "ProfileRoutes::makeTitles";
};
inline UIViewController* makeTitles(const QString& userID, TitleList shownList, const QString& title)
{
    return MakeTitles::call(userID, shownList, title);
}

// The boxes of the notice screen: briefings, records, customers, the others;
// `Default` leaves the choice to the screen.
enum class NoticeBox { Default, Briefings, Records, Customers, Others };
// The notice screen showing box `box` first; `unreadCounts` gets the unread
// count of each box, as text, when it goes. Null if it cannot be made.
struct MakeNotices
    : Route<MakeNotices, UIViewController*(NoticeBox box, std::function<void(const QStringList& unread)> unreadCounts)> {
    static constexpr const char* kName = "ProfileRoutes::makeNotices";
};
inline UIViewController* makeNotices(NoticeBox box, std::function<void(const QStringList& unread)> unreadCounts)
{
    return MakeNotices::call(box, std::move(unreadCounts));
}

// The records (`dynamics` false) or dynamics feed of `userID` (the signed-in
// user when empty), titled `title`. Null if it cannot be made.
struct MakePersonalFeed
    : Route<MakePersonalFeed, UIViewController*(bool dynamics, const QString& title, const QString& userID)> {
    static constexpr const char* kName = "ProfileRoutes::makePersonalFeed";
};
inline UIViewController* makePersonalFeed(bool dynamics, const QString& title, const QString& userID)
{
    return MakePersonalFeed::call(dynamics, title, userID);
}

} // namespace ProfileRoutes
