/*
 * Tells a user who has no working company access yet where things stand. Three panels are built
 * once in the same place, and arrangePanels() shows the one that matches joinStatu_, adding the
 * refresh area while an application is pending. The status can be set before or after the view
 * loads, since arranging waits until the panels exist. Refreshing signs in again with the typed
 * account; cancelling has TarnUserManager revoke the application and then refreshes. The bar's
 * left button logs out.
 */
#include "shell/ZQJoinCompanyViewController.h"

#include "foundation/Error.h"
#include "foundation/NotificationCenter.h"
#include "records/CRMUser.h"
#include "server/TarnUserManager.h"
#include "shell/ZQAddToCompanyViewController.h"
#include "shell/ZQVerifyAndLoginViewController.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITextField.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQJoinCompanyViewController::kResourceName),
    [] { return new ZQJoinCompanyViewController; });

// A status other than these two, such as 2, leads to the panel that sends the user to the
// company's administrator.
constexpr quint64 kStatusPending = 0;
constexpr quint64 kStatusRefused = 1;

constexpr double kPanelTop = 15;
constexpr double kIconSide = 60;
constexpr double kActionWidth = 120;
constexpr double kActionHeight = 34;
constexpr double kRefreshButtonHeight = 40;
constexpr double kSideMargin = 20;

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

QColor loginAreaBackground() { return Style::rgba(241, 240, 246); }
QColor captionColour() { return Style::tabUnselectedColor(); }

UILabel* addLabel(UIView* parent, const QRectF& frame, const QString& content, double size, const QColor& colour,
                  bool bold = false)
{
    auto* label = new UILabel(frame);
    label->setText(content);
    label->setFont(bold ? Style::boldSystemFont(size) : Style::systemFont(size));
    label->setTextColor(colour);
    label->setTextAlignment(NSTextAlignment::Center);
    // Zero means no limit on the number of lines, so longer text wraps within the frame's width.
    label->setNumberOfLines(0);
    parent->addSubview(label);
    return label;
}

void addIcon(UIView* parent, const QString& imageName, double y)
{
    auto* icon = new UIImageView(UIImage::imageNamed(imageName));
    // Centred by the parent's width, so the parent needs its frame first: on a panel 375 wide the
    // icon starts at (375 - 60) / 2 = 157.5.
    icon->setFrame(QRectF((parent->frame().width() - kIconSide) / 2, y, kIconSide, kIconSide));
    parent->addSubview(icon);
}

// The button is returned without an action; the caller attaches it.
UIButton* addButton(UIView* parent, const QRectF& frame, const QString& title, const QString& background,
                    const QColor& titleColour)
{
    auto* button = new UIButton(frame);
    button->setBackgroundImage(UIImage::imageNamed(background), UIControl::StateNormal);
    button->setTitle(title, UIControl::StateNormal);
    button->setTitleColor(titleColour, UIControl::StateNormal);
    button->titleLabel()->setFont(Style::systemFont(15));
    parent->addSubview(button);
    return button;
}

// Every panel made here has the same top, so the panels lie on top of each other and only one may
// be visible at a time.
UIView* newPanel(UIView* parent, double width, double height)
{
    auto* panel = new UIView(QRectF(0, kPanelTop, width, height));
    panel->setBackgroundColor(Style::whiteColor());
    parent->addSubview(panel);
    return panel;
}

} // namespace

ZQJoinCompanyViewController::ZQJoinCompanyViewController(QObject* parent) : ZQBaseViewController(parent) {}

ZQJoinCompanyViewController::~ZQJoinCompanyViewController() = default;

// Can be called before the view has loaded: the status is kept, arrangePanels() returns at once,
// and viewDidLoad() arranges the panels later.
void ZQJoinCompanyViewController::setJoinStatu(quint64 status)
{
    joinStatu_ = status;
    arrangePanels();
}

void ZQJoinCompanyViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    view()->setBackgroundColor(loginAreaBackground());
    setTitle(text("加入已创建的企业"));
    setleftBarItemWithTitle(text("退出登录"), [this] { cancelLogin(); });
    buildPanels();
    arrangePanels();
}

void ZQJoinCompanyViewController::viewWillAppear(bool animated)
{
    ZQBaseViewController::viewWillAppear(animated);
    // The title and the logout button are in the navigation bar, so it has to be visible as long
    // as this screen is.
    if (UINavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void ZQJoinCompanyViewController::viewWillDisappear(bool animated)
{
    ZQBaseViewController::viewWillDisappear(animated);
    // Hides the bar again on leaving; a following screen that needs it must show it itself, as
    // ZQCreateNewCompanyViewController does.
    if (UINavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

// --- The screen's resource --------------------------------------------------------------

void ZQJoinCompanyViewController::buildPanels()
{
    const double width = UIScreen::mainScreen().bounds().width();
    // This panel has to be built before the refresh area, whose position is taken from its bottom
    // edge: 15 + 250 = 265.
    viewForCancelApply_ = buildCancelApplyPanel(width);
    viewForApplyRefuse_ = buildApplyRefusePanel(width);
    viewForCallManager_ = buildCallManagerPanel(width);
    refreshView_ = buildRefreshView(width, viewForCancelApply_->frame().bottom());
}

// Keeps the two labels for company and administrator as members, since their text is filled in by
// arrangePanels(); the other labels are fixed. The button ends at 200 + 34 = 234, inside the
// panel's 250 points.
UIView* ZQJoinCompanyViewController::buildCancelApplyPanel(double width)
{
    UIView* panel = newPanel(view(), width, 250);
    addIcon(panel, QStringLiteral("waiting_img_pending"), 20);
    addLabel(panel, QRectF(0, 90, width, 20), text("您已申请加入"), 14, captionColour());
    applyCompany_ = addLabel(panel, QRectF(kSideMargin, 112, width - 2 * kSideMargin, 26), QString(), 17,
                             Style::titleColor(), true);
    addLabel(panel, QRectF(0, 146, width, 18), text("企业管理员"), 13, captionColour());
    companyManager_ = addLabel(panel, QRectF(kSideMargin, 166, width - 2 * kSideMargin, 22), QString(), 15,
                               Style::darkGrayColor());
    UIButton* cancel = addButton(panel, QRectF((width - kActionWidth) / 2, 200, kActionWidth, kActionHeight),
                                 text("取消申请"), QStringLiteral("waiting_btn_outline"), Style::themeColor());
    cancel->addTarget(this, [this] { cancelApply(); }, UIControl::TouchUpInside);
    return panel;
}

// Nothing on this panel changes or reacts to a touch, so no label or button is kept.
UIView* ZQJoinCompanyViewController::buildApplyRefusePanel(double width)
{
    UIView* panel = newPanel(view(), width, 160);
    addIcon(panel, QStringLiteral("waiting_img_refused"), 20);
    addLabel(panel, QRectF(0, 92, width, 22), text("您的加入申请已被拒绝"), 16, Style::titleColor());
    addLabel(panel, QRectF(kSideMargin, 118, width - 2 * kSideMargin, 36),
             text("请重新加入企业，或创建属于自己的企业"), 13, captionColour());
    return panel;
}

UIView* ZQJoinCompanyViewController::buildCallManagerPanel(double width)
{
    UIView* panel = newPanel(view(), width, 230);
    addIcon(panel, QStringLiteral("waiting_img_no_access"), 20);
    addLabel(panel, QRectF(kSideMargin, 90, width - 2 * kSideMargin, 44),
             text("您所在的企业暂未为您开通Corvane营销使用权限"), 15, Style::titleColor());
    addLabel(panel, QRectF(kSideMargin, 136, width - 2 * kSideMargin, 20), text("请联系企业管理员为您开通"), 13,
             captionColour());
    UIButton* known = addButton(panel, QRectF((width - kActionWidth) / 2, 176, kActionWidth, kActionHeight),
                                text("我知道了"), QStringLiteral("waiting_btn_outline"), Style::themeColor());
    known->addTarget(this, [this] { haveKownForCallManager(); }, UIControl::TouchUpInside);
    return panel;
}

// The holder is placed 20 points below the given edge, so 265 puts it at 285. It is a view of its
// own beside the pending panel, which is why arrangePanels() has to show and hide it separately.
UIView* ZQJoinCompanyViewController::buildRefreshView(double width, double top)
{
    auto* holder = new UIView(QRectF(0, top + 20, width, 80));
    addLabel(holder, QRectF(0, 0, width, 20), text("管理员审核通过后，刷新即可进入企业"), 13, captionColour());
    UIButton* refresh = addButton(holder, QRectF(kSideMargin, 28, width - 2 * kSideMargin, kRefreshButtonHeight),
                                  text("刷新"), QStringLiteral("waiting_btn_refresh"), Style::whiteColor());
    refresh->addTarget(this, [this] { refreshProgress(); }, UIControl::TouchUpInside);
    view()->addSubview(holder);
    return holder;
}

void ZQJoinCompanyViewController::arrangePanels()
{
    // The panels are still null if the status is set before the view has loaded. Past this check
    // the two labels exist as well, because they are made together with the pending panel.
    if (!viewForCancelApply_ || !viewForApplyRefuse_ || !viewForCallManager_ || !refreshView_)
        return;
    const bool pending = joinStatu_ == kStatusPending;
    const bool refused = joinStatu_ == kStatusRefused;
    // Exactly one panel stays visible: status 0 shows the pending one, 1 the refused one, and
    // other values the third. The refresh area goes with status 0 alone.
    viewForCancelApply_->setHidden(!pending);
    viewForApplyRefuse_->setHidden(!refused);
    viewForCallManager_->setHidden(pending || refused);
    refreshView_->setHidden(!pending);
    if (pending) {
        view()->bringSubviewToFront(viewForCancelApply_);
        QString company;
        QString manager;
        const std::shared_ptr<QZListModel> list = TarnUserManager::shareUserManager().getQZList();
        const ListPtr applications = list ? list->applyList() : ListPtr();
        // Only the first application is shown. With no list, an empty one or an entry of another
        // type, both strings stay empty, and setting them below clears whatever the labels showed
        // before.
        if (applications && !applications->isEmpty()) {
            if (auto first = recordCast<QZApplyModel>(applications->first())) {
                company = first->qz_name();
                // Gives a text such as "Li(138)". Passing both values in one arg() call replaces
                // the markers in a single pass, so a name that happens to contain "%2" is not
                // filled in again.
                manager = QStringLiteral("%1(%2)").arg(first->admin_name(), first->mobile());
            }
        }
        applyCompany_->setText(company);
        companyManager_->setText(manager);
    } else if (!refused) {
        view()->bringSubviewToFront(viewForCallManager_);
    }
}

// --- Actions ------------------------------------------------------------------------------

void ZQJoinCompanyViewController::cancelLogin() { TarnUserManager::shareUserManager().logoutAccount(); }

void ZQJoinCompanyViewController::haveKownForCallManager() {}

void ZQJoinCompanyViewController::fillWithVerifyCode() { ZQVerifyAndLoginViewController::fillWithVerifyCode(this); }

// Revokes the application for the logged-in user's id, which is empty if there is no login data.
// The progress message goes up first, and both callbacks take it down before they show their
// result.
void ZQJoinCompanyViewController::cancelApply()
{
    TarnUserManager& manager = TarnUserManager::shareUserManager();
    const std::shared_ptr<CRMUser> login = manager.getLoginData();
    const QString userId = login ? login->muid() : QString();
    HudToast::showMessage(text("取消申请…"));
    // No context: a refused application posts "loginOrLogout" first, the
    // root switch replaces this screen, and the refusal must still be told.
    QPointer<ZQJoinCompanyViewController> self(this);
    manager.revokeJoinCompanyWithUserId(
        userId,
        [self](const QVariant&) {
            HudToast::hideHUD();
            HudToast::showSuccess(text("取消成功！"));
            // The screen may be gone when the reply arrives, and the guarded pointer is null then;
            // the success message is shown either way, but the refresh needs the screen.
            if (self)
                self->refreshProgress();
        },
        [](const std::optional<Error>& error) {
            HudToast::hideHUD();
            // This code means the application had already been refused, so the user gets an alert
            // with the text carried in the error's domain. Other failures, including one without
            // an error value, end in the general message below.
            if (error && error->code == TarnUserManager::kRefusedApplicationCode) {
                auto* alert = new UIAlertView(text("提醒"), error->domain, nullptr, text("知道了"));
                alert->show();
                return;
            }
            HudToast::showError(text("取消失败！"));
        });
}

// Signing in again fetches the current state, so the same call serves the refresh button and a
// successful cancellation.
void ZQJoinCompanyViewController::refreshProgress()
{
    ZQAddToCompanyViewController::signInWithTypedAccount(this, text("刷新中…"));
}
