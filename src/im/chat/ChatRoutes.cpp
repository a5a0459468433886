// The conversation screen and its settings as other features reach them.
#include "routes/ChatRoutes.h"

#include "im/chat/MessageSettingViewController.h"
#include "im/chat/UIMessageDialogViewController.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

namespace {

// The lambda runs during static initialisation and fills both routes as a side effect; the bool
// merely gives the call something to initialise.
const bool kChatRoutesSet = [] {
    ChatRoutes::MakeChat::set([](ChatRoutes::ChatKind kind, const QString& title, const QString& id,
                                 const ChatRoutes::ChatNews& news) -> UIViewController* {
        auto* chat = new UIMessageDialogViewController;
        // The news fields are in place before the dialog's init call below, so that call can
        // already read them.
        chat->hasNewMessage = news.hasNewMessage;
        chat->sendtime = news.sendtime;
        switch (kind) {
        case ChatRoutes::ChatKind::Discussion:
            chat->initDiscussionDialog(title, id);
            break;
        case ChatRoutes::ChatKind::Group:
            chat->initGroupDialog(title, id);
            break;
        case ChatRoutes::ChatKind::User:
            chat->initUserDialog(title, id);
            break;
        }
        // The screen has no parent here, and the caller receives it as a raw pointer.
        return chat;
    });
    ChatRoutes::ShowJoinedMembers::set([](UINavigationController* navigation,
                                          const MemberList& members) {
        auto* settings =
            navigation ? navigation->findViewController<MessageSettingViewController>() : nullptr;
        // A null navigation or a stack without a settings screen ends here, and false tells the
        // caller that nothing was shown.
        if (!settings)
            return false;
        // The list is replaced and redrawn before the pop, so the screen is revealed with the new
        // members.
        settings->setMembersArray(memberMaps(members));
        if (settings->tableView())
            settings->tableView()->reloadData();
        if (settings->isViewLoaded())
            settings->view()->setNeedsLayout();
        navigation->popToViewController(settings, true);
        return true;
    });
    return true;
}();

} // namespace
