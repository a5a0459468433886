#include "profile/ZQProfileViewController.h"

#include "foundation/NotificationCenter.h"
#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQProfileViewController::kResourceName),
                                                         [] { return new ZQProfileViewController; });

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
