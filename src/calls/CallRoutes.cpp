#include "routes/CallRoutes.h"

#include "calls/UIAPPTootleChooseViewController.h"
#include "calls/UIAppProTootleRecordInfoViewController.h"
#include "calls/UIAppTootlePhoneViewController.h"
#include "shell/messenger/UIMainNavigationViewController.h"
#include "ui/UINavigationController.h"

namespace {

const bool kCallRoutesSet = [] {
    CallRoutes::PresentNewCall::set([](UIViewController* from, const QList<std::shared_ptr<TalkModel>>& linker) {
        auto* call = new UIAppTootlePhoneViewController;
        call->setLinker(linker);
        call->setOpenType(UIAppTootlePhoneViewController::kNewCall);
        from->presentViewController(new UIPopNavigationViewController(call), false, [] {});
    });
    CallRoutes::PresentCallAgain::set([](UIViewController* from, qint64 talkId) {
        auto* call = new UIAppTootlePhoneViewController;
        call->openType = UIAppTootlePhoneViewController::kCallAgain;
        call->talk_id = talkId;
        from->presentViewController(new UIPopNavigationViewController(call), false);
    });
    CallRoutes::PresentRunningCall::set([](UIViewController* from, const QString& sessionId) {
        auto* call = new UIAppTootlePhoneViewController;
        call->openType = UIAppTootlePhoneViewController::kRestore;
        call->session_id = sessionId;
        from->presentViewController(new UIPopNavigationViewController(call), false);
    });
    CallRoutes::PushCallChooser::set([](UINavigationController* navigation) {
        if (!navigation)
            return;
        auto* chooser = new UIAPPTootleChooseViewController;
        chooser->setHidesBottomBarWhenPushed(true);
        navigation->pushViewController(chooser, true);
    });
    CallRoutes::PushCallRecord::set([](UINavigationController* navigation, const CallRecordRef& record) {
        if (!navigation)
            return;
        auto* info = new UIAppProTootleRecordInfoViewController;
        info->dataDic = record.toMap();
        navigation->pushViewController(info, true);
    });
    return true;
}();

} // namespace
