#include "kits/scopelist/ScopeMenu.h"

#include "kits/scopelist/ZQScopeListViewController.h"
#include "crm/ZQTypeChooseViewController.h"
#include "ui/UIButton.h"

namespace {

const QString kDepartmentRowTitle = QStringLiteral("按部门查看");
constexpr qint64 kDepartmentRow = 4;

} // namespace

bool ScopeMenu::isOpen() const
{
    return controller_ && controller_->isViewLoaded() && controller_->viewIfLoaded()->superview() != nullptr;
}

void ScopeMenu::toggle(UIViewController* host, quint64 objType, UIButton* titleButton,
                       ZQTypeChooseViewControllerDelegate* delegate)
{
    if (isOpen())
        close(titleButton);
    else
        open(host, objType, titleButton, delegate);
}

void ScopeMenu::discard()
{
    ZQTypeChooseViewController* old = controller_.data();
    if (!old)
        return;
    controller_ = nullptr;
    if (UIView* oldView = old->viewIfLoaded())
        oldView->removeFromSuperview();
    old->removeFromParentViewController();
    // The old menu may be the one calling us; it goes once this event is done.
    old->deleteLater();
}

void ScopeMenu::open(UIViewController* host, quint64 objType, UIButton* titleButton,
                     ZQTypeChooseViewControllerDelegate* delegate)
{
    if (!titleButton)
        return;
    discard();
    controller_ = ZQTypeChooseViewController::showIn(host, objType, titleButton->currentTitle(), delegate);
    titleButton->setSelected(true);
}

void ScopeMenu::close(UIButton* titleButton)
{
    if (controller_)
        if (UIView* menuView = controller_->viewIfLoaded())
            menuView->removeFromSuperview();
    if (titleButton)
        titleButton->setSelected(false);
}

ScopeMenu::Chosen ScopeMenu::choose(qint64 row, const QString& title, UIButton* titleButton,
                                    const std::function<void(const QString&)>& setTitle)
{
    const QString text = ZQTypeChooseViewController::scopeOfRowText(title);
    const QString shown = titleButton ? titleButton->currentTitle() : QString();
    if (text == shown && text != kDepartmentRowTitle) {
        close(titleButton);
        return {};
    }
    if (text != kDepartmentRowTitle && setTitle)
        setTitle(text);
    close(titleButton);
    if (row == kDepartmentRow)
        return {Choice::Department, {}};
    return {Choice::Scope, ZQScopeListViewController::scopeCodeOfRow(row)};
}
