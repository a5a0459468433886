/*
 * Puts a contacts screen on top of the search chooser, with its own table, rows and title, and a
 * tap that chooses nobody. prevInit sets the title and, unless `fromType` is 2, the bar items and
 * the listener for space switches. A switch drops running loads and empties the lists, then loads
 * at once if the screen is visible, or else leaves a mark in `needReLoading` and
 * `needReLoadingType` that viewWillAppear uses up. viewWillAppear also picks the menu icon anew
 * from the unread map in the user defaults.
 */
#include "im/choosers/UIContactsSearchViewController.h"

#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "im/client/MessengerEvents.h"
#include "im/store/IMAccountContext.h"
#include "im/store/NSMutableArrayAddMember.h"
#include "im/store/UserModel.h"
#include "shell/messenger/UIBarButtonItemNav.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

namespace {
const ResourceRegistry::StoryboardRegistration kContactsTabRegistration(
    QStringLiteral("Main"), QString::fromLatin1(UIContactsSearchViewController::kIdentifier),
    [] { return new UIContactsSearchViewController; });
} // namespace

UIContactsSearchViewController::UIContactsSearchViewController(QObject* parent) : UIChooseMemberSearchController(parent)
{
    // Only a starting value: prevInit, relayout and the tap read the field later, so whoever
    // creates the screen for another use must change it before prevInit runs.
    fromType = 1;
}

UIContactsSearchViewController::~UIContactsSearchViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

bool UIContactsSearchViewController::prevInit()
{
    // The base goes first, so the title set next stands whatever the base chose.
    const bool ready = UIChooseMemberSearchController::prevInit();
    showTitle = QStringLiteral("联系人");
    // Type 2 stops here: it gets no menu item, no create button and no space-switch listener from
    // this class.
    if (fromType == 2)
        return ready;
    if (fromType == 1)
        setMenuItem(QStringLiteral("icon_menu_main"));
    // The callbacks hold a QPointer, which turns null when the screen is destroyed, so a late
    // event or tap does nothing.
    QPointer<UIContactsSearchViewController> self(this);
    Events::observe<Events::SpaceSwitched>(this, [self](const Events::SpaceSwitched&) {
        if (self)
            self->switchQz();
    });
    QPointer<UIContactsSearchViewController> starter(this);
    navigationItem()->setRightBarButtonItem(
        UIBarButtonItemNav::initWithImageName(QStringLiteral("icon_message_create"), this, [starter] {
            if (starter)
                UIChooseMemberSearchController::startChat(starter);
        }));
    return ready;
}

void UIContactsSearchViewController::setMenuItem(const QString& imageName)
{
    QPointer<UIContactsSearchViewController> self(this);
    navigationItem()->setLeftBarButtonItem(UIBarButtonItemNav::initWithImageName(imageName, this, [self] {
        if (self)
            self->menuAction();
    }));
    // Pushed, the back arrow stays beside the menu item.
    navigationItem()->setLeftItemsSupplementBackButton(true);
}

void UIContactsSearchViewController::hasUnReadNot()
{
    if (fromType != 1)
        return;
    IMAccountContext* delegate = IMAccountContext::current();
    const auto user = delegate ? delegate->userModel() : nullptr;
    // One entry per user: id 42 reads "unreads_qzs_42", and without an account the id part is
    // empty. A missing entry, or one that is not a map, counts as nothing unread.
    const QString key = QStringLiteral("unreads_qzs_%1").arg(user ? BaseModel::textValue(user->user_id()) : QString());
    const bool unread = !UserDefaults::standard().objectForKey(key).toMap().isEmpty();
    setMenuItem(unread ? QStringLiteral("icon_menu_not") : QStringLiteral("icon_menu_main"));
}

void UIContactsSearchViewController::switchQz()
{
    // Comes before the lists are emptied, so that a reply for the space just left cannot fill them
    // again.
    dropLoads();
    // During a search the full list is kept aside for the cancel key; it belongs to the old space
    // too and has to go with the results.
    if (isSearching) {
        oldDataArray = std::make_shared<QVariantList>();
        oldCharacters.clear();
        searchDataArray = std::make_shared<QVariantList>();
    }
    setDataArray(std::make_shared<QVariantList>());
    arrayOfCharacters.clear();
    // Before the view is loaded there is no table to refresh; the emptied lists are all that is
    // needed, and no reload is marked.
    if (!isViewLoaded())
        return;
    tableView()->reloadData();
    if (view()->window() && view()->isVisible()) {
        loadData();
        return;
    }
    // Type 2 makes viewWillAppear call loadData; other values send it through the pull-down path.
    needReLoadingType = 2;
    needReLoading = true;
}

void UIContactsSearchViewController::viewWillAppear(bool animated)
{
    UIChooseMemberSearchController::viewWillAppear(animated);
    hasUnReadNot();
    if (!needReLoading)
        return;
    // Both marks are cleared before loading, so one switch causes one reload and not another at
    // each later appearance.
    needReLoading = false;
    const int type = needReLoadingType;
    needReLoadingType = 0;
    if (type == 2)
        loadData();
    else
        ChooseMemberController::headerRefreshing();
}

void UIContactsSearchViewController::initTableView()
{
    // The base version is not called, so all the table needs is set here. The identifier
    // registered must stay the one rowIdentifier() returns.
    auto* table = new UITableView(view()->bounds(), UITableView::Style::Plain);
    table->setDelegate(this);
    table->setDataSource(this);
    table->setSeparatorInset(QMarginsF());
    table->setSeparatorStyle(UITableView::SeparatorStyle::None);
    table->registerNib(QString::fromLatin1(kRowResource), QString::fromLatin1(kRowIdentifier));
    setTableView(table);
}

bool UIContactsSearchViewController::isPushed() const
{
    UINavigationController* nav = navigationController();
    return nav && !nav->viewControllers().isEmpty() && nav->viewControllers().first() != this;
}

void UIContactsSearchViewController::relayout()
{
    if (fromType != 1 || !tableView()) {
        UIChooseMemberSearchController::relayout();
        return;
    }
    const QRectF frame = view()->frame();
    double top = 0;
    if (UIView* bar = topToolbarView()) {
        top = bar->frame().height();
        bar->setFrame(QRectF(0, 0, frame.width(), top));
    }
    // A tab's screen leaves the tab bar its height; pushed, the tab bar is hidden.
    const double tabBar = bottomOff > 0 || isPushed() ? 0 : kTabBarAllowance;
    // A positive bottomOff replaces the tab bar's 49 and is not added to it: with 216 the table
    // gives up 216 at the bottom, not 265. `top` is both the table's start and part of the height
    // taken off, so the table begins right under the toolbar.
    const double height = frame.top() + frame.height() - kTopBarsHeight - top - tabBar - bottomOff;
    tableView()->setFrame(QRectF(0, top, frame.width(), height));
}

QString UIContactsSearchViewController::rowIdentifier() const { return QString::fromLatin1(kRowIdentifier); }

void UIContactsSearchViewController::configureRow(UITableViewCell* cell, const QVariantMap& member)
{
    // A cell without a view of this class under the tag gives null, and that part of the row is
    // left as it is.
    if (auto* avatar = qobject_cast<UIAvatarImageView*>(cell->viewWithTag(kAvatarTag))) {
        avatar->nomarlSetting(0);
        avatar->loadAvatarWithURL(NSMutableArrayAddMember::getMemberAvatar(member));
    }
    if (auto* name = qobject_cast<UILabel*>(cell->viewWithTag(kNameTag)))
        name->setText(NSMutableArrayAddMember::getMemberName(member));
}

void UIContactsSearchViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    if (fromType != 2)
        view()->endEditing(true);
}
