// The bar of the detail screens, which lies see-through over the header and
// turns white as the header scrolls away, and what a row's taps open.
#include "detail/DetailFrame.h"

#include "detail/ZQBusinessDetailViewController.h"
#include "detail/ZQContactDetailViewController.h"
#include "detail/ZQCustomerDetailViewController.h"
#include "fieldwork/ZQCustomerMapViewController.h"
#include "profile/ZQProfileViewController.h"
#include "profile/ZQTitleMyViewController.h"
#include "records/WXClickModel.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQDRInfoResult.h"
#include "shell/UIBarButtonItemExtension.h"
#include "timeline/WFPopView.h"
#include "timeline/WXTHModel.h"
#include "timeline/ZQRecordDetailController.h"
#include "ui/NSAttributedString.h"
#include "ui/Style.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationBarColor.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UISegmentedControl.h"
#include "ui/UITableView.h"

namespace {

constexpr double kBarFadeDivisor = 265;
constexpr double kBarPulledLimit = -64;
constexpr double kBarSwitchTitleSize = 15;
const QString kBarTheme = QStringLiteral("#1cbf9b");
const QString kBarPulled = QStringLiteral("#efeef4");

} // namespace

double DetailFrame::opaqueThreshold() const
{
    switch (kind_) {
    case DetailSummary::Kind::Customer:
        return 200;
    case DetailSummary::Kind::Deal:
        return 318;
    case DetailSummary::Kind::Contact:
        return 190;
    }
    return 200;
}

bool DetailFrame::mayEditContact() const
{
    return privileges && privileges->size() > 1 && privileges->at(1).toString().toInt() == 1;
}

void DetailFrame::setBarButtons(bool opaque)
{
    QPointer<DetailFrame> self(this);
    setLeftBarItemWithImageName(opaque ? QStringLiteral("nav_img_1_n") : QStringLiteral("nav_img_1_nn"),
                                QStringLiteral("nav_img_1_h"), [self] {
                                    if (self)
                                        self->clickBack();
                                });
}

void DetailFrame::setRightBarButton(bool opaque)
{
    const QString name = kind_ == DetailSummary::Kind::Contact ? QStringLiteral("nav_img_12") : QStringLiteral("nav_img_5");
    QPointer<DetailFrame> self(this);
    UIBarButtonItem* item = UIBarButtonItemExtension::itemWithTarget(
        this,
        [self] {
            if (self)
                self->rightBarAction();
        },
        name + (opaque ? QStringLiteral("_n") : QStringLiteral("_nn")), name + QStringLiteral("_h"));
    navigationItem()->setRightBarButtonItem(item);
}

void DetailFrame::setSwitchStyle(bool opaque)
{
    if (!segmentedControl)
        return;
    const QColor theme = Style::colorFromHex(kBarTheme);
    const QColor white = Style::whiteColor();
    const QFont font = Style::systemFont(kBarSwitchTitleSize);
    segmentedControl->setTintColor(opaque ? theme : white);
    segmentedControl->setTitleTextAttributes({{QString::fromLatin1(kFontAttributeName), font},
                                              {QString::fromLatin1(kForegroundColorAttributeName), opaque ? theme : white}},
                                             UIControl::StateNormal);
    segmentedControl->setTitleTextAttributes({{QString::fromLatin1(kFontAttributeName), font},
                                              {QString::fromLatin1(kForegroundColorAttributeName), opaque ? white : theme}},
                                             UIControl::StateSelected);
}

void DetailFrame::paintBar(double whiteOpacity)
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    QColor white = Style::whiteColor();
    white.setAlphaF(qBound(0.0, whiteOpacity, 1.0));
    UINavigationBarColor::setBackgroundColor(navigation->navigationBar(), white);
}

void DetailFrame::handBackBar()
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    UINavigationBarColor::reset(navigation->navigationBar());
    navigation->navigationBar()->setTranslucent(false);
}

void DetailFrame::scrollViewDidScroll(UIScrollView* scrollView)
{
    dismissPopOut();
    if (!scrollView)
        return;
    const double y = scrollView->contentOffset().y();
    const bool contact = kind_ == DetailSummary::Kind::Contact;
    if (y >= opaqueThreshold()) {
        aAlpha = 0;
        paintBar(1);
        setBarButtons(true);
        if (!contact || mayEditContact())
            setRightBarButton(true);
        setSwitchStyle(true);
        return;
    }
    if (y < kBarPulledLimit) {
        if (UINavigationController* navigation = navigationController())
            UINavigationBarColor::setBackgroundColor(navigation->navigationBar(), Style::colorFromHex(kBarPulled));
        return;
    }
    const double a = y / kBarFadeDivisor;
    aAlpha = a;
    paintBar(a);
    if (y >= 0) {
        setBarButtons(false);
        if (!contact || mayEditContact())
            setRightBarButton(false);
    }
    setSwitchStyle(false);
}

void DetailFrame::showPersonOfItem(const std::shared_ptr<WXClickModel>& item)
{
    showPerson(navigationController(), item);
}

void DetailFrame::showPerson(UINavigationController* navigation, const std::shared_ptr<WXClickModel>& item)
{
    if (!item || item->ID().isEmpty() || !navigation)
        return;
    auto user = std::make_shared<ZQCRMUserModel>();
    user->setID(item->ID());
    auto* profile = new ZQProfileViewController;
    profile->setUser(user);
    navigation->pushViewController(profile, true);
}

void DetailFrame::openDynamicItem(const std::shared_ptr<WXClickModel>& item)
{
    openItem(navigationController(), item);
}

void DetailFrame::openItem(UINavigationController* navigation, const std::shared_ptr<WXClickModel>& item,
                           const QString& titlesTitle)
{
    if (!item || item->ID().isEmpty() || !navigation)
        return;
    const QString type = item->ObjType();
    UIViewController* screen = nullptr;
    if (type == QLatin1String("1")) {
        auto* customer = new ZQCustomerDetailViewController;
        customer->ID = item->ID();
        screen = customer;
    } else if (type == QLatin1String("2")) {
        auto* contact = new ZQContactDetailViewController;
        contact->ID = item->ID();
        screen = contact;
    } else if (type == QLatin1String("4")) {
        auto* deal = new ZQBusinessDetailViewController;
        deal->ID = item->ID();
        screen = deal;
    } else if (type == QLatin1String("37")) {
        auto* record = new ZQRecordDetailController;
        record->recordID = item->ID();
        screen = record;
    } else if (type == QLatin1String("41") || type == QLatin1String("42")) {
        auto* titles = new ZQTitleMyViewController;
        titles->ID = item->ID();
        titles->iSelectIndex = type == QLatin1String("41") ? 0 : 1;
        if (!titlesTitle.isEmpty())
            titles->setTitle(titlesTitle);
        screen = titles;
    } else if (type == QLatin1String("43")) {
        auto* map = new ZQCustomerMapViewController;
        auto place = std::make_shared<ZQLBSLocationModel>();
        place->setAddrName(item->Name());
        place->setAddress(item->Address());
        place->setLng(item->Lng());
        place->setLat(item->Lat());
        map->location = place;
        screen = map;
    } else if (type == QLatin1String("99")) {
        showPerson(navigation, item);
        return;
    }
    if (screen)
        navigation->pushViewController(screen, true);
}
