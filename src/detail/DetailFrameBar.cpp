// The bar of the detail screens, which lies see-through over the header and
// turns white as the header scrolls away.
#include "detail/DetailFrame.h"

#include "detail/WXTHModel.h"
#include "kits/timeline/WFPopView.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQDRInfoResult.h"
#include "shell/UIBarButtonItemExtension.h"
#include "ui/NSAttributedString.h"
#include "ui/Style.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationBarColor.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UISegmentedControl.h"
#include "ui/UITableView.h"

namespace {

constexpr double kBarSwitchTitleSize = 15;
const QString kBarTheme = QStringLiteral("#1cbf9b");
const QString kBarPulled = QStringLiteral("#efeef4");

} // namespace

double DetailFrame::opaqueThreshold() const { return pictureHeight(kind_); }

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
    rowActions_.dismissPopOut();
    // The offsets the table takes before its first appearance is painted
    // (its inset, the opening pull-down) are no scroll of the user's.
    if (!scrollView || !barPainted_)
        return;
    followOffset(scrollView);
}

void DetailFrame::followOffset(UIScrollView* scrollView)
{
    // The table rests at its inset's top, not at 0: the look follows the
    // distance from there, so no button is ever white on a white bar.
    const double y = scrollView->contentOffset().y() + scrollView->contentInset().top();
    const bool contact = kind_ == DetailSummary::Kind::Contact;
    const bool editable = !contact || mayEditContact();
    if (y >= opaqueThreshold()) {
        aAlpha = 0;
        paintBar(1);
        setBarButtons(true);
        if (editable)
            setRightBarButton(true);
        setSwitchStyle(true);
        return;
    }
    if (y < 0) {
        // Pulled down: a light bar, and the controls drawn dark on it.
        if (UINavigationController* navigation = navigationController())
            UINavigationBarColor::setBackgroundColor(navigation->navigationBar(), Style::colorFromHex(kBarPulled));
        setBarButtons(true);
        // A menu taken away (a voided deal) stays away until a scroll below the top.
        if (editable && navigationItem()->rightBarButtonItem())
            setRightBarButton(true);
        setSwitchStyle(true);
        return;
    }
    const double a = y / opaqueThreshold();
    aAlpha = a;
    paintBar(a);
    setBarButtons(false);
    if (editable)
        setRightBarButton(false);
    setSwitchStyle(false);
}
