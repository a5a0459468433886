/*
 * Builds the common skeleton of the account forms: a fixed table without scrolling, a button under
 * it, a tap that closes the keyboard and a way out of the flow. viewDidLoad runs the base first,
 * then initTableView, and last the virtual backBarButton, so a subclass supplies its own bar item.
 * The row methods and nextStepAction are neutral defaults for subclasses to override. formFrame
 * decides where the form starts, and closeFlow lets a subclass act once the whole flow has gone.
 */
#include "calls/RegisterCommonViewController.h"

#include "im/store/IMAccountContext.h"
#include "im/store/UserModel.h"
#include "shell/messenger/UIBarButtonItemNav.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"
#include "ui/UITapGestureRecognizer.h"
#include "ui/UITouch.h"

namespace {

constexpr double kStatusBar = 20;
// Serves formFrame twice: as the view top that means the view already starts below the bar, and as
// the offset added when it does not.
constexpr double kBarTop = 64;
constexpr double kButtonGap = 20;
constexpr double kButtonSide = 15;
constexpr double kButtonHeight = 44;

} // namespace

RegisterCommonViewController::RegisterCommonViewController(QObject* parent) : UIMainViewController(parent) {}

RegisterCommonViewController::~RegisterCommonViewController() = default;

void RegisterCommonViewController::viewDidLoad()
{
    UIMainViewController::viewDidLoad();
    view()->setBackgroundColor(QColor(241, 240, 246));
    initTableView();
    auto* tap = new UITapGestureRecognizer(this, [this](UIGestureRecognizer* r) { tapAction(r); });
    tap->setDelegate(this);
    // The tap only closes the keyboard; touches must still reach the views below it, such as the
    // next button.
    tap->setCancelsTouchesInView(false);
    if (UINavigationController* nav = navigationController())
        nav->navigationBar()->setBarTintColor(QColor());
    view()->addGestureRecognizer(tap);
    tap_ = tap;
    backBarButton();
}

void RegisterCommonViewController::viewDidAppear(bool animated) { UIMainViewController::viewDidAppear(animated); }

// A view at top 64, or one under an opaque bar, gives y = 20; a view at top 0 under a translucent
// bar gives 20 + 64 = 84.
QRectF RegisterCommonViewController::formFrame() const
{
    // Under an opaque bar the view already starts below it.
    UINavigationController* nav = navigationController();
    const double viewTop = const_cast<RegisterCommonViewController*>(this)->view()->frame().top();
    const bool belowBar = qFuzzyCompare(viewTop, kBarTop) || (nav && !nav->navigationBar()->isTranslucent());
    const double y = kStatusBar + (belowBar ? 0 : kBarTop);
    return QRectF(0, y, Style::kScreenWidth, kFormHeight);
}

void RegisterCommonViewController::initTableView()
{
    auto* table = new UITableView(formFrame(), UITableView::Style::Plain);
    table->setRowHeight(kFormRowHeight);
    table->setScrollEnabled(false);
    table->setSeparatorStyle(UITableView::SeparatorStyle::None);
    setTableView(table);
    view()->addSubview(table);

    // Placed from the table's bottom edge, so the table has to exist first: a form at 84 ends at
    // 172 and the button starts at 192.
    auto* next = UIButton::buttonWithType(UIButton::ButtonType::Custom);
    next->setFrame(QRectF(kButtonSide, table->frame().bottom() + kButtonGap, Style::kScreenWidth - 2 * kButtonSide,
                          kButtonHeight));
    next->setCornerRadius(8);
    next->setTitle(QStringLiteral("下一步"));
    next->setBackgroundColor(Style::colorFromHex(QStringLiteral("#1cbf9b")));
    next->titleLabel()->setFont(Style::systemFont(20));
    next->setTitleColor(QColor(255, 255, 255));
    next->addTarget(this, [this, next] { nextStepAction(next); }, UIControl::TouchUpInside);
    view()->addSubview(next);
    nextStepButton = next;
}

void RegisterCommonViewController::initNavBar() { UIMainViewController::initNavBar(); }

void RegisterCommonViewController::initTitle(const QString& title) { initTitleCustom(title); }

void RegisterCommonViewController::nextStepAction(UIButton*) {}

void RegisterCommonViewController::backBarButton()
{
    navigationItem()->setLeftBarButtonItem(
        UIBarButtonItemNav::initWithImageName(QStringLiteral("icon_nav_back"), this, [this] { back(); }));
}

void RegisterCommonViewController::back()
{
    // While this screen presents another one, only that is dismissed and the stack stays as it is.
    if (presentedViewController()) {
        dismissViewController(true);
        return;
    }
    if (UINavigationController* nav = navigationController())
        nav->popToRootViewController(true);
}

QString RegisterCommonViewController::accessToken()
{
    if (IMAccountContext* app = IMAccountContext::current())
        if (const auto user = app->userModel())
            return BaseModel::textValue(user->access_token());
    return {};
}

// The navigation controller, where there is one, is what was presented, so it is asked instead of
// this screen. `after` may be empty.
void RegisterCommonViewController::closeFlow(const std::function<void()>& after)
{
    UIViewController* host = navigationController() ? static_cast<UIViewController*>(navigationController()) : this;
    if (!host->presentingViewController()) {
        if (after)
            after();
        return;
    }
    host->dismissViewController(true, after);
}

void RegisterCommonViewController::tapAction(UIGestureRecognizer*)
{
    if (isViewLoaded())
        view()->endEditing(true);
}

// Climbs from the touched view through its superviews, so a touch deep inside a cell is refused
// too. The recognizer is not looked at: the rule holds for each one that has this screen as its
// delegate.
bool RegisterCommonViewController::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*, const UITouch& touch)
{
    // A touch on a form row belongs to the row and its field.
    for (UIView* v = touch.view; v; v = v->superview())
        if (qobject_cast<UITableViewCell*>(v))
            return false;
    return true;
}

bool RegisterCommonViewController::textFieldShouldReturn(UITextField* textField)
{
    if (textField)
        textField->resignFirstResponder();
    return true;
}

// No rows by default, so a subclass that wants a form overrides this together with
// cellForRowAtIndexPath and sets itself as the table's data source.
int RegisterCommonViewController::numberOfRowsInSection(UITableView*, int) { return 0; }

UITableViewCell* RegisterCommonViewController::cellForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return new UITableViewCell(UITableViewCell::CellStyle::Default, QStringLiteral("cell"));
}
