#include "profile/ZQProfileViewController.h"

#include "foundation/NotificationCenter.h"
#include "records/ZQCustomerModel.h"
#include "toolkit/UIAvatarImageView.h"
#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQProfileViewController::kResourceName),
                                                         [] { return new ZQProfileViewController; });

// A tap on a person's avatar opens this screen for that person.
[[maybe_unused]] const bool kAvatarTarget = [] {
    UIAvatarImageView::setUserScreenFactory([](const QString& userId) -> UIViewController* {
        auto* profile = qobject_cast<ZQProfileViewController*>(
            ResourceRegistry::shared().instantiateScreen(QString::fromLatin1(ZQProfileViewController::kResourceName)));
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

ZQProfileViewController::ZQProfileViewController(QObject* parent) : UIViewController(parent)
{
    // A company switch changes nothing this screen shows yet; the observer
    // lives exactly as long as the screen.
    NotificationCenter::defaultCenter().addMainThreadObserver(this, QStringLiteral("switchQzId"),
                                                              [](const Notification&) {});
}

RecordPtr ZQProfileViewController::user() const
{
    return user_;
}

void ZQProfileViewController::setUser(const RecordPtr& user)
{
    user_ = user;
}

QString ZQProfileViewController::userID() const
{
    return user_ ? user_->property("ID").toString() : QString();
}
