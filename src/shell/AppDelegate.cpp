/*
 * Caches the account and profile records and turns alert taps into a visit to the update page.
 * Each record getter fills its field on the first read and the setter replaces it, so setting null
 * makes the next read build the record again. A tap goes from alertView to openUpdatePage, which
 * uses the address already held in updateMessage_ or runs the version query and looks again once
 * it answers.
 */
#include "shell/AppDelegate.h"

#include "im/client/LoginService.h"
#include "im/store/ProfileModel.h"
#include "im/store/UserModel.h"
#include "server/ZQHttpTool.h"
#include "server/ZQUtilities.h"

#include <QPointer>

namespace {

constexpr int kUpdatePageIndex = 3;
constexpr int kUpdateButtonIndex = 1;

} // namespace

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent), versionQuery_(&ZQUtilities::needVersionUpdate)
{
}

AppDelegate::~AppDelegate() = default;

std::shared_ptr<UserModel> AppDelegate::userModel()
{
    if (!userModel_)
        userModel_ = LoginService::storedUserModel();
    return userModel_;
}

void AppDelegate::setUserModel(std::shared_ptr<UserModel> model) { userModel_ = std::move(model); }

std::shared_ptr<ProfileModel> AppDelegate::profileModel()
{
    if (!profileModel_)
        profileModel_ = BaseModel::withContent<ProfileModel>(LoginService::getProfileInfo());
    return profileModel_;
}

void AppDelegate::setProfileModel(std::shared_ptr<ProfileModel> model) { profileModel_ = std::move(model); }

QVariantList AppDelegate::updateMessage() const
{
    return updateMessage_;
}

void AppDelegate::setUpdateMessage(const QVariantList& message)
{
    updateMessage_ = message;
}

void AppDelegate::setVersionQuery(VersionQuery query)
{
    versionQuery_ = std::move(query);
}

void AppDelegate::alertView(UIAlertView* alertView, int buttonIndex)
{
    // The null test lets a call without an alert be decided by the button index alone.
    if ((alertView && alertView->tag() == ZQHttpTool::kForcedUpdateAlertTag)
        || buttonIndex == kUpdateButtonIndex)
        openUpdatePage();
}

QString AppDelegate::updatePageAddress() const
{
    // An address needs at least four entries: a list of three ends at index 2 and gives an empty
    // result.
    if (updateMessage_.size() <= kUpdatePageIndex)
        return {};
    const QVariant address = updateMessage_.at(kUpdatePageIndex);
    // Only a real string counts, so a number at this index is not turned into text.
    return address.typeId() == QMetaType::QString ? address.toString() : QString();
}

void AppDelegate::openUpdatePage()
{
    const QString address = updatePageAddress();
    if (!address.isEmpty()) {
        ZQUtilities::gotoUpdateAppPage(address);
        return;
    }
    if (!versionQuery_)
        return;
    // The answer may come after this object is destroyed, hence the guarded pointer tested before
    // use.
    versionQuery_(this, [self = QPointer<AppDelegate>(this)](bool newer) {
        if (!self || !newer)
            return;
        const QString fresh = self->updatePageAddress();
        if (!fresh.isEmpty())
            ZQUtilities::gotoUpdateAppPage(fresh);
    });
}
