/*
 * Opens and closes the drop-down menu under a title button and turns a tapped row into an answer
 * for the screen. toggle() decides by isOpen(); open() replaces the held controller with a new
 * one, while close() only takes the view away and keeps the controller until the next opening.
 * choose() closes the menu on each path and leaves the reloading or the picker to its caller.
 */
#include "kits/scopelist/ScopeMenu.h"

#include "kits/scopelist/ZQScopeListViewController.h"
#include "routes/CrmRoutes.h"
#include "ui/UIButton.h"

namespace {

const QString kDepartmentRowTitle = QStringLiteral("按部门查看");
// The row right after the four, 0 to 3, that scopeCodeOfRow() has codes for.
constexpr qint64 kDepartmentRow = 4;
const QString kCountOpening = QStringLiteral("（");

} // namespace

QString ScopeMenu::scopeOfRowText(const QString& rowText)
{
    // Cuts at the first full-width bracket. A text without one comes back whole, and an ASCII "("
    // does not count.
    return rowText.section(kCountOpening, 0, 0);
}

QString ScopeMenu::nounOfKind(ScopeMenuKind kind)
{
    switch (kind) {
    case ScopeMenuKind::Customers:
        return QStringLiteral("客户");
    case ScopeMenuKind::Deals:
        return QStringLiteral("生意");
    case ScopeMenuKind::Contacts:
        return QStringLiteral("联系人");
    case ScopeMenuKind::Briefings:
        return QStringLiteral("我的简报");
    case ScopeMenuKind::Departments:
        return QStringLiteral("我的部门");
    }
    return QString();
}

bool ScopeMenu::isOpen() const
{
    // close() leaves the controller alive, so holding one does not mean the menu is open; what
    // counts is that its view sits in a parent view.
    return controller_ && controller_->isViewLoaded() && controller_->viewIfLoaded()->superview() != nullptr;
}

void ScopeMenu::toggle(UIViewController* host, ScopeMenuKind kind, UIButton* titleButton, Tapped tapped)
{
    if (isOpen())
        close(titleButton);
    else
        open(host, kind, titleButton, std::move(tapped));
}

void ScopeMenu::discard()
{
    UIViewController* old = controller_.data();
    if (!old)
        return;
    // Cleared first, so controller() and isOpen() no longer report the old menu while it is taken
    // apart.
    controller_ = nullptr;
    if (UIView* oldView = old->viewIfLoaded())
        oldView->removeFromSuperview();
    old->removeFromParentViewController();
    // The old menu may be the one calling us; it goes once this event is done.
    old->deleteLater();
}

void ScopeMenu::open(UIViewController* host, ScopeMenuKind kind, UIButton* titleButton, Tapped tapped)
{
    if (!titleButton)
        return;
    discard();
    controller_ = CrmRoutes::showTypeChooser(host, kind, titleButton->currentTitle(), std::move(tapped));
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
    const QString text = scopeOfRowText(title);
    const QString shown = titleButton ? titleButton->currentTitle() : QString();
    // The department row is exempt, so a tap on it is not answered with Unchanged even when the
    // button already shows its text.
    if (text == shown && text != kDepartmentRowTitle) {
        close(titleButton);
        return {};
    }
    if (text != kDepartmentRowTitle && setTitle)
        setTitle(text);
    close(titleButton);
    // The title is decided by the row's text but the answer by its index, so moving or renaming
    // the department row means changing both constants.
    if (row == kDepartmentRow)
        return {Choice::Department, {}};
    return {Choice::Scope, ZQScopeListViewController::scopeCodeOfRow(row)};
}
