#pragma once

// The profile and notice models beside a test's CRM model, as the service
// installs them: the "me" tab's summary the client asks at start-up, the
// colleagues' cards and the notice boxes answer from the platform's users
// and the notices kept. A fixture installs them after its CRM model.
#include "AccountPlatformModel.h"
#include "CrmModelNotices.h"
#include "CrmModelProfile.h"
#include "ServiceHost.h"

struct ProfileAndNotices {
    explicit ProfileAndNotices(AccountPlatformModel& platform)
        : profile(platform), notices(platform)
    {
    }
    void install(ServiceHost& backend)
    {
        profile.install(backend);
        notices.install(backend);
    }

    CrmProfileModel profile;
    CrmNoticeModel notices;
};
