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
    dialogTitle_ = title;
    dialogId_ = QString::fromLatin1(kDiscussionPrefix) + dialogId;
    dialogType_ = QString::fromLatin1(kDiscussionType);
    setTitle(title);
    if (isViewLoaded())
        navigationItem()->setTitle(title);
}

void UIMessageDialogViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    navigationItem()->setTitle(dialogTitle_);
}
