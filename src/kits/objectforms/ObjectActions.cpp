/*
 * Shares three things among the object screens: privilege lists kept in the user defaults, the
 * drop-down menu, and ready-made bar buttons and prompts. Privileges flow from loadPrivileges
 * through storePrivileges into the defaults, and are later read with storedPrivilegesOf and tested
 * with granted. There is one stored list per kind, not per object, so a second key records whose
 * list it is. Callbacks tied to a screen hold it through a QPointer and do nothing once it is
 * gone.
 */
#include "kits/objectforms/ObjectActions.h"

#include "foundation/UserDefaults.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "shell/ZQNavChooseView.h"
#include "ui/NSAttributedString.h"
#include "ui/Style.h"
#include "ui/UIAlertView.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITabBar.h"
#include "ui/UITabBarController.h"
#include "ui/UITableViewCell.h"
#include "ui/UITouch.h"
#include "ui/UIViewController.h"

namespace ObjectActions {

QString privilegesKey(quint64 kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("customPrivileges");
    case 1:
        return QStringLiteral("businessPrivileges");
    case 2:
        return QStringLiteral("contactPrivileges");
    // The empty key marks an unknown kind; storedPrivileges and storePrivileges both stop on it,
    // so nothing is read or written for such a kind.
    default:
        return QString();
    }
}

std::optional<QVariantList> storedPrivileges(const QString& key)
{
    if (key.isEmpty())
        return std::nullopt;
    const QVariant value = UserDefaults::standard().objectForKey(key);
    // The type is checked first because toList() on a value of another type would give an empty
    // list, which could not be told from a stored list with no entries.
    if (!value.isValid() || value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return value.toList();
}

namespace {

// The key of the object whose list is stored under the kind's key.
QString privilegesOwnerKey(quint64 kind) { return privilegesKey(kind) + QStringLiteral("ObjectID"); }

} // namespace

std::optional<QVariantList> storedPrivilegesOf(quint64 kind, const QString& objectId)
{
    // For kind 1 the owner is under "businessPrivilegesObjectID". If that holds "12" and the
    // caller asks for "15", the stored list is refused.
    const QVariant owner = UserDefaults::standard().objectForKey(privilegesOwnerKey(kind));
    if (owner.isValid() && owner.toString() != objectId)
        return std::nullopt;
    return storedPrivileges(privilegesKey(kind));
}

void storePrivileges(quint64 kind, const QString& objectId, const std::optional<QVariantList>& privileges)
{
    const QString key = privilegesKey(kind);
    if (key.isEmpty())
        return;
    UserDefaults& defaults = UserDefaults::standard();
    // The list and its owner's id are written or cleared together; updating just one would credit
    // the list to the wrong object.
    defaults.setObject(key, privileges ? QVariant(*privileges) : QVariant());
    defaults.setObject(privilegesOwnerKey(kind), privileges ? QVariant(objectId) : QVariant());
}

void loadPrivileges(quint64 kind, const QString& objectId, QObject* context,
                    std::function<void(const std::optional<QVariantList>& privileges)> received)
{
    // Contacts and unknown kinds send no request, and `received` is not called for them, so a
    // caller must not wait for it.
    if (kind > 1)
        return;
    auto param = std::make_shared<ZQDRInfoParamer>();
    param->setType(QStringLiteral("1"));
    param->setID(objectId);
    // The request may outlive the screen that asked, so the callback checks this guarded pointer
    // rather than holding a raw one.
    QPointer<QObject> alive(context);
    auto success = [kind, objectId, alive, received](const QVariant& result) {
        const auto summary = recordCast<ZQDRInfoResult>(result);
        const ListPtr list = summary ? summary->privileges() : nullptr;
        const std::optional<QVariantList> privileges = list ? std::optional<QVariantList>(*list) : std::nullopt;
        // Stored before the check on `alive`, so the answer is kept even if the asking screen has
        // closed. An answer without a list clears what was stored for the kind, whichever object
        // it belonged to.
        storePrivileges(kind, objectId, privileges);
        if (alive && received)
            received(privileges);
    };
    auto failure = [](const std::optional<Error>&) {};
    if (kind == 0)
        ZQCRMTool::getAccountInfoWithParam(param, std::move(success), std::move(failure), context);
    else
        ZQCRMTool::getBusinessInfoWithParam(param, std::move(success), std::move(failure), context);
}

bool granted(const std::optional<QVariantList>& privileges, int entry)
{
    if (!privileges || entry < 0 || entry >= privileges->size())
        return false;
    bool ok = false;
    // Going through text accepts both the number 1 and the strings "1" and " 1 ". The text "1.0"
    // or "true" fails to convert, leaves `ok` false and refuses.
    const int value = privileges->at(entry).toString().trimmed().toInt(&ok);
    return ok && value == 1;
}

ZQNavChooseView* toggleMenu(UIViewController* screen, QPointer<ZQNavChooseView>& menu, const QStringList& entries,
                            std::function<void(qint64 index, const QString& title)> chosen)
{
    // The guarded pointer turns null if the menu is destroyed elsewhere, so the next tap opens a
    // new menu instead of touching a dead one.
    if (menu) {
        closeMenu(menu);
        return nullptr;
    }
    UINavigationController* navigation = screen ? screen->navigationController() : nullptr;
    if (!navigation)
        return nullptr;
    const double width = UIScreen::mainScreen().bounds().width();
    // On a screen 375 wide the menu starts at x 235 and ends at 345, which leaves 30 free on the
    // right.
    auto* view = new ZQNavChooseView(QRectF(width - 140, 60, 110, 100));
    view->setTag(kMenuTag);
    view->setIChooseType(quint64(entries.size()));
    view->setINomalColor(Style::whiteColor());
    view->setIHeiLightColor(Style::whiteColor());
    view->setBackSelectNum(std::move(chosen));
    view->setIAllArray(entries);
    // The menu goes on the navigation controller's view rather than the screen's own, so its frame
    // is in that view's coordinates.
    navigation->view()->addSubview(view);
    menu = view;
    return view;
}

void closeMenu(QPointer<ZQNavChooseView>& menu)
{
    if (menu)
        menu->removeFromSuperview();
    // Cleared even if no menu was open, so calling this twice does no harm and the next toggle
    // opens a menu.
    menu = nullptr;
}

bool closesMenu(const UITouch& touch)
{
    // Climbs from the touched view through its parents, because a tap usually lands on something
    // inside a row: a label within a cell still finds the cell and gives false. A touch without a
    // view gives true.
    for (QObject* view = touch.view.data(); view; view = view->parent())
        if (qobject_cast<UITableViewCell*>(view))
            return false;
    return true;
}

void leaveForFirstTab(UIViewController* screen)
{
    if (!screen)
        return;
    UINavigationController* navigation = screen->navigationController();
    // The tab bar and the navigation stack are handled separately, so a screen that has just one
    // of them still gets that half done.
    if (UITabBarController* tabs = screen->tabBarController()) {
        tabs->tabBar()->setBackgroundImage(UIImage::imageNamed(QStringLiteral("bg_img_22_n")));
        tabs->setSelectedIndex(0);
    }
    if (!navigation)
        return;
    const QList<UIViewController*> stack = navigation->viewControllers();
    // Keeping just the first controller drops `screen` as well, unless it is the root itself.
    if (!stack.isEmpty())
        navigation->setViewControllers({stack.first()}, false);
}

void setFormBarItems(UIViewController* screen, std::function<void()> cancel, std::function<void()> confirm)
{
    if (!screen)
        return;
    constexpr double kFormBarFontSize = 12;
    const UIBarItem::Attributes look{{QString::fromLatin1(kForegroundColorAttributeName), Style::titleColor()},
                                     {QString::fromLatin1(kFontAttributeName), Style::systemFont(kFormBarFontSize)}};
    QPointer<UIViewController> self(screen);
    // Builds either button. The action is copied into the handler, which outlives this function,
    // while `look` is captured by reference and used only during the call.
    const auto item = [&](const QString& title, std::function<void()> action) {
        auto* button = new UIBarButtonItem(title, UIBarButtonItem::ItemStyle::Done, screen, [self, action] {
            if (self && action)
                action();
        });
        button->setTitleTextAttributes(look);
        return button;
    };
    screen->navigationItem()->setLeftBarButtonItem(item(QStringLiteral("取消"), std::move(cancel)));
    screen->navigationItem()->setRightBarButtonItem(item(QStringLiteral("确定"), std::move(confirm)));
}

void setEditBarButton(UIViewController* screen, int tag, std::function<void()> action)
{
    if (!screen)
        return;
    constexpr double kEditButtonSide = 30;
    auto* button = new UIButton;
    button->setTag(tag);
    button->setFrame(QRectF(0, 0, kEditButtonSide, kEditButtonSide));
    button->setImage(UIImage::imageNamed(QStringLiteral("nav_img_12_n")));
    button->setImage(UIImage::imageNamed(QStringLiteral("nav_img_12_h")), UIControl::StateHighlighted);
    QPointer<UIViewController> self(screen);
    // The handler owns the moved action and tests both the screen and the action, so an empty
    // function is allowed and the button then does nothing.
    button->addTarget(screen, [self, action = std::move(action)] {
        if (self && action)
            action();
    }, UIControl::TouchUpInside);
    screen->navigationItem()->setRightBarButtonItem(new UIBarButtonItem(button));
}

void confirmLeaving(UIViewController* screen, const QString& message, std::function<void()> confirmed)
{
    QPointer<UIViewController> self(screen);
    UIAlertView::showWithTitle(QStringLiteral("提示"), message, QStringLiteral("取消"), {QStringLiteral("确定")},
                               [self, confirmed = std::move(confirmed)](int index) {
                                   // Index 1 is the confirm button. The alert does not block, so
                                   // the screen may be gone by the time an answer arrives.
                                   if (self && index == 1 && confirmed)
                                       confirmed();
                               });
}

} // namespace ObjectActions
