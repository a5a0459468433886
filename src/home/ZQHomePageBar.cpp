// The home screen's navigation bar: company item, toggle, plus button and
// the managers' scope item, and the scope they lead to.
#include "home/ZQHomePageViewController.h"

#include "kits/scopelist/CrmAnalysisLook.h"
#include "records/CRMUser.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQFrontPageParamModel.h"
#include "server/MasterFlag.h"
#include "server/TarnUserManager.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"

namespace {

constexpr double kToggleWidth = 151;
constexpr double kToggleHeight = 29;

// The button takes the size of its normal image. Its pressed look is an image of its own, so the
// automatic change on highlighting is turned off.
UIButton* homeBarButton(const QString& normal, const QString& highlighted)
{
    const UIImage image = UIImage::imageNamed(normal);
    auto* button = new UIButton(QRectF(QPointF(0, 0), image.size()));
    button->setBackgroundImage(image, UIControl::StateNormal);
    button->setBackgroundImage(UIImage::imageNamed(highlighted), UIControl::StateHighlighted);
    button->setAdjustsImageWhenHighlighted(false);
    return button;
}

// Both lists count: one entry in each makes 2, enough for buildNavigationBar to show the company
// item. A missing list counts as 0.
qsizetype companyCount()
{
    const auto companies = TarnUserManager::shareUserManager().getQZList();
    if (!companies)
        return 0;
    return (companies->inList() ? companies->inList()->size() : 0) +
           (companies->applyList() ? companies->applyList()->size() : 0);
}

} // namespace

void ZQHomePageViewController::buildNavigationBar()
{
    // The company panel and the quick actions open from these items.
    if (companyCount() >= 2)
        setLeftBarItemWithImageName(QStringLiteral("nav_img_18_n"), QStringLiteral("nav_img_18_h"),
                                    [this] { leftBarButtonClicked(); });
    plusButton_ = homeBarButton(QStringLiteral("nav_img_16_n"), QStringLiteral("nav_img_16_h"));
    // Selected while the quick-action panel is open.
    plusButton_->setBackgroundImage(UIImage::imageNamed(QStringLiteral("nav_img_16_h")), UIControl::StateSelected);
    plusButton_->addTarget(this, [this] { rightViewShow(plusButton_.data()); }, UIControl::TouchUpInside);
    plusItem_ = new UIBarButtonItem(plusButton_.data());
    // Needs plusItem_, which the lines above create, as it goes first among the right items.
    buildRightItems(MasterFlag::loginUserIsMaster());
    titleView_ = new ZQHomeRecorderTitleView(QRectF(0, 0, kToggleWidth, kToggleHeight));
    titleView_->delegate = this;
    navigationItem()->setTitleView(titleView_);
}

// shownMaster_ keeps the role the items were last built for, so a repeated call with the same role
// leaves the bar untouched and a changed role adds or drops the scope item.
void ZQHomePageViewController::buildRightItems(bool master)
{
    if (shownMaster_ == master)
        return;
    shownMaster_ = master;
    // The same plus item goes into every build, so plusButton_ stays the button on the bar and
    // keeps its selected state.
    QList<UIBarButtonItem*> items{plusItem_.data()};
    if (master) {
        UIButton* scope = homeBarButton(QStringLiteral("nav_103_n"), QStringLiteral("nav_103_h"));
        scope->addTarget(this, [this] { showNewsList(); }, UIControl::TouchUpInside);
        items.append(new UIBarButtonItem(scope));
    }
    navigationItem()->setRightBarButtonItems(items);
}

// Any tag but the records one selects segment 1. The index is set before the load, which is told
// whether the records are shown; the pop-out is dismissed only on leaving them.
void ZQHomePageViewController::refreshData(int tag)
{
    segIndex = tag == ZQHomeRecorderTitleView::kRecordsTag ? 0 : 1;
    if (segIndex != 0)
        dismissPopOut();
    loadFirstPage(segIndex == 0);
}

// Takes over the screen: it is pushed, or deleted when there is no stack to push it on, so the
// caller must not use it afterwards. Null is harmless, as deleting null does nothing.
void ZQHomePageViewController::nextPageOnClick(UIViewController* screen)
{
    if (UINavigationController* navigation = navigationController(); navigation && screen)
        navigation->pushViewController(screen, true);
    else
        delete screen;
}

void ZQHomePageViewController::headerViewNextPageOnClick(UIViewController* screen) { nextPageOnClick(screen); }

void ZQHomePageViewController::showNewsList()
{
    rightViewHiden(plusButton());
    pushToSelectMyDeptContact();
}

void ZQHomePageViewController::pushToSelectMyDeptContact()
{
    // The choice comes back later, when this screen may be gone, so the callback holds it weakly.
    QPointer<ZQHomePageViewController> self(this);
    CrmAnalysisLook::pushScopePicker(this, false, [self](const std::shared_ptr<ZQFrontPageParamSubModel>& choice) {
        if (self)
            self->chooseScope(choice);
    });
}

// The scope is kept both in sub_ and in the request parameters. Both change before the reload, so
// that they agree when the first page of the segment on show is fetched again.
void ZQHomePageViewController::chooseScope(const std::shared_ptr<ZQFrontPageParamSubModel>& scope)
{
    sub_ = scope;
    param_->setSub(scope);
    loadFirstPage(segIndex == 0);
}
