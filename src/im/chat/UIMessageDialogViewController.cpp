#include "im/chat/UIMessageDialogViewController.h"

#include "ui/ResourceRegistry.h"
#include "ui/UINavigationItem.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(UIMessageDialogViewController::kResourceName),
                                                         [] { return new UIMessageDialogViewController; });

} // namespace

UIMessageDialogViewController::UIMessageDialogViewController(QObject* parent) : ZQBaseViewController(parent) {}

UIMessageDialogViewController::~UIMessageDialogViewController() = default;

void UIMessageDialogViewController::initDiscussionDialog(const QString& title, const QString& dialogId)
{
    initDialog(title, QString::fromLatin1(kDiscussionPrefix) + dialogId, QString::fromLatin1(kDiscussionType));
}

void UIMessageDialogViewController::initGroupDialog(const QString& title, const QString& groupId)
{
    initDialog(title, QString::fromLatin1(kGroupPrefix) + groupId, QString::fromLatin1(kGroupType));
}

void UIMessageDialogViewController::initUserDialog(const QString& title, const QString& userId)
{
    initDialog(title, userId, QString::fromLatin1(kUserType));
}

void UIMessageDialogViewController::initDialog(const QString& title, const QString& dialogId, const QString& type)
{
    dialogTitle_ = title;
    dialogId_ = dialogId;
    dialogType_ = type;
    setTitle(title);
    if (isViewLoaded())
        navigationItem()->setTitle(title);
}

void UIMessageDialogViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    navigationItem()->setTitle(dialogTitle_);
}
