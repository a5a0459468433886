// crm-drive steps of the call screens:
//   forget mobile                    the user's held profile loses its mobile at
//                                    once, without waiting for the messenger's
//                                    requests (a call's start still under way
//                                    then meets a profile without a number)
#include "DriveSteps.h"

#include "im/store/ProfileModel.h"
#include "toolkit/AppContext.h"
#include "toolkit/Utils.h"

namespace {

const DriveSteps::Registration kForgetMobile(
    QStringLiteral("forget mobile"), [](ScreenDriver&, const QStringList& w, QString* error) {
        AppContext* app = Utils::appDelegate();
        const std::shared_ptr<ProfileModel> profile = app ? app->profileModel() : nullptr;
        if (w.size() != 2 || !profile) {
            *error = QStringLiteral("use: forget mobile, once signed in");
            return false;
        }
        profile->setMobile(QString());
        return true;
    });

} // namespace
