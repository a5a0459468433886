#include "im/client/AUserService.h"

#include "im/client/AccountDataManager.h"
#include "im/client/CmdBase.h"
#include "im/client/LoginService.h"
#include "im/client/ServiceDataModelBase.h"
#include "im/store/ProfileModel.h"
#include "shell/AppDelegate.h"
#include "toolkit/Utils.h"

void AUserService::getUserInfoInQZ(const QString& qzId, qint64 member_id, const QString& idtype,
                                   std::function<void(const QVariant& reply)> success,
                                   std::function<void(const std::shared_ptr<ErrorModel>&)> error)
{
    CmdBase::getUserInfoInQZ(
        qzId, member_id, idtype,
        [member_id, success = std::move(success)](const QVariant& value) {
            const QVariantMap reply = value.toMap();
            auto profile = BaseModel::withContent<ProfileModel>(reply);
            AppDelegate* delegate = Utils::appDelegate();
            // Member id 0 always names the user; otherwise the held profile's.
            const bool own = member_id == 0 || !delegate
                             || static_cast<qint32>(BaseModel::integerValue(delegate->profileModel()->muid()))
                                    == member_id;
            if (own) {
                if (delegate)
                    delegate->setProfileModel(profile);
                LoginService::saveProfileInfo(reply);
                AccountDataManager::sharedManager().setAccountInfo(BaseModel::withContent<SDMAccountInfo>(reply));
            }
            if (success)
                success(value);
        },
        std::move(error));
}
