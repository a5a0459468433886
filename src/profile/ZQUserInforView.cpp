/*
 * Builds the profile header's subviews once in the constructor, places them in layoutSubviews and
 * fills them from a summary reply in viewChangeModel. For the signed-in user the reply first goes
 * through TarnUserManager, and the avatar, signature and gender are then read back from the stored
 * user. The relation in the reply decides whether the call and chat buttons show, which in turn
 * changes the width left for the signature, so each reply ends by asking for a new layout. Taps
 * leave through one callback, backSelectNum, as an action number.
 */
#include "profile/ZQUserInforView.h"

#include "kits/crmrequests/ZQSelectUntil.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "server/TarnUserManager.h"
#include "toolkit/base/ScreenHelpers.h"
#include "ui/ImageDownloader.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

#include <QPointer>

namespace {

// Runs during static initialisation, so the resource name is known before viewFromNib asks the
// registry for it.
const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(ZQUserInforView::kResourceName),
                                                       [](QObject*) -> UIView* { return new ZQUserInforView; });

constexpr double kMargin = 15;
constexpr double kAvatarSide = 64;
// The avatar ends at 15 + 64 = 79, which leaves a gap of 13 before the text column.
constexpr double kTextX = 92;
constexpr double kButtonSide = 34;
constexpr double kButtonGap = 12;
constexpr double kGenderSide = 16;
constexpr double kBadgeWidth = 46;
constexpr double kBadgeHeight = 20;
constexpr double kSignatureFontSize = 13;
const QString kAvatarPlaceholder = QStringLiteral("bg_img_44");

// Surrounding blanks are ignored, and text that is empty, not a whole number or too large for an
// int gives 0: " 3 " gives 3, "3.5" gives 0.
int integerOf(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

// A frame without width and height, the default, is replaced by one as wide as the screen and
// kHeight tall. The subviews get no frames here; layoutSubviews sets them all.
ZQUserInforView::ZQUserInforView(const QRectF& frame, QWidget* parent)
    : UIView(frame.isNull() ? QRectF(0, 0, UIScreen::mainScreen().bounds().width(), kHeight) : frame, parent)
{
    setBackgroundColor(Style::clearColor());
    auto* background = new UIView;
    background->setBackgroundColor(Style::clearColor());
    addSubview(background);
    iBgView_ = background;

    auto* head = new UIButton(UIButton::ButtonType::Custom);
    head->setBackgroundImage(UIImage::imageNamed(kAvatarPlaceholder), UIControl::StateNormal);
    addSubview(head);
    iHeadBtn_ = head;

    auto* signature = new UILabel;
    signature->setFont(Style::systemFont(kSignatureFontSize));
    signature->setTextColor(Style::whiteColor());
    signature->setNumberOfLines(2);
    addSubview(signature);
    iInformationLabel_ = signature;

    auto* gender = new UIImageView;
    addSubview(gender);
    iGenderIV_ = gender;

    auto* badge = new UIButton(UIButton::ButtonType::Custom);
    badge->addTarget(this, [this](UIControl* sender) { lookTitle(qobject_cast<UIButton*>(sender)); },
                     UIControl::TouchUpInside);
    addSubview(badge);
    iSalesBtn_ = badge;

    // Both buttons sit in one container, so a single setHidden takes them away together and
    // layoutSubviews can test one view.
    auto* actions = new UIView;
    addSubview(actions);
    actions_ = actions;
    auto* phone = new UIButton(UIButton::ButtonType::Custom);
    phone->setImage(UIImage::imageNamed(QStringLiteral("profile_call")), UIControl::StateNormal);
    phone->addTarget(this, [this](UIControl* sender) { phoneBtn(qobject_cast<UIButton*>(sender)); },
                     UIControl::TouchUpInside);
    actions->addSubview(phone);
    iPhoneBtn_ = phone;
    auto* message = new UIButton(UIButton::ButtonType::Custom);
    message->setImage(UIImage::imageNamed(QStringLiteral("profile_chat")), UIControl::StateNormal);
    message->addTarget(this, [this](UIControl* sender) { messageBtn(qobject_cast<UIButton*>(sender)); },
                       UIControl::TouchUpInside);
    actions->addSubview(message);
    iMessageBtn_ = message;

    auto* line = new UIView;
    // Stays hidden as far as this class goes; iLineView() lets the owner show it.
    line->setHidden(true);
    addSubview(line);
    iLineView_ = line;
}

ZQUserInforView::~ZQUserInforView() = default;

ZQUserInforView* ZQUserInforView::viewFromNib()
{
    return ResourceRegistry::shared().makeView<ZQUserInforView>();
}

// Every position is worked out again from the current bounds. The subviews are held by QPointer
// and tested one by one, so one that has been deleted is skipped.
void ZQUserInforView::layoutSubviews()
{
    UIView::layoutSubviews();
    const QRectF b = bounds();
    if (iBgView_)
        iBgView_->setFrame(b);
    if (iHeadBtn_) {
        iHeadBtn_->setFrame(QRectF(kMargin, (b.height() - kAvatarSide) / 2, kAvatarSide, kAvatarSide));
        // Rounded once it has its size: a radius taken earlier is half of nothing.
        ScreenHelpers::setViewCircle(iHeadBtn_);
    }
    // 2 * 34 + 12 = 80, so in a view 375 wide the buttons start at 375 - 15 - 80 = 280.
    const double actionsWidth = 2 * kButtonSide + kButtonGap;
    const double actionsX = b.width() - kMargin - actionsWidth;
    if (actions_)
        actions_->setFrame(QRectF(actionsX, (b.height() - kButtonSide) / 2, actionsWidth, kButtonSide));
    if (iPhoneBtn_)
        iPhoneBtn_->setFrame(QRectF(0, 0, kButtonSide, kButtonSide));
    if (iMessageBtn_)
        iMessageBtn_->setFrame(QRectF(kButtonSide + kButtonGap, 0, kButtonSide, kButtonSide));
    // The signature takes over the buttons' room when they are hidden. At a width of 375 it ends
    // at 280 - 8 = 272 beside the buttons, and at 375 - 15 = 360 without them.
    const double textRight = (actions_ && !actions_->isHidden()) ? actionsX - 8 : b.width() - kMargin;
    if (iInformationLabel_)
        iInformationLabel_->setFrame(QRectF(kTextX, 10, textRight - kTextX, 34));
    if (iGenderIV_)
        iGenderIV_->setFrame(QRectF(kTextX, 50, kGenderSide, kGenderSide));
    // The badge spans 48 to 68 and the gender icon 50 to 66, so both are centred on 58.
    if (iSalesBtn_)
        iSalesBtn_->setFrame(QRectF(kTextX + kGenderSide + 8, 48, kBadgeWidth, kBadgeHeight));
    if (iLineView_)
        iLineView_->setFrame(QRectF(0, b.height() - 0.5, b.width(), 0.5));
}

QString ZQUserInforView::badgeImageName(const QString& timeType, const QString& honor)
{
    // The image name is the third entry of the list; a shorter list gives an empty name, on which
    // viewChangeModel leaves the badge's image alone.
    const QStringList names = ZQSelectUntil::stringTextTitleNum(integerOf(timeType), integerOf(honor));
    return names.size() > 2 ? names.at(2) : QString();
}

// A null reply changes nothing. A reply without a user is shown as an empty user, which never
// counts as the own profile because its ID is empty.
void ZQUserInforView::viewChangeModel(const std::shared_ptr<ZQCRMUserDetailResult>& model)
{
    if (!model)
        return;
    const std::shared_ptr<ZQCRMUserModel> obj = model->obj() ? model->obj() : std::make_shared<ZQCRMUserModel>();
    TarnUserManager& manager = TarnUserManager::shareUserManager();
    const std::shared_ptr<ZQCRMUserModel> login = manager.getLoginUser();
    const bool own = !obj->ID().isEmpty() && login->ID() == obj->ID();
    QVariant gender;
    if (own) {
        // Must come before getLoginUser is called again, since the header is filled from what that
        // call returns.
        manager.setLoginUser(obj);
        // What is stored now: the reply's fields over the stored ones, so
        // the header never shows what the reply has just replaced.
        const std::shared_ptr<ZQCRMUserModel> stored = manager.getLoginUser();
        loadAvatar(stored->Avatar());
        // A reply without a signature blanks the label, whatever the stored user holds.
        if (iInformationLabel_)
            iInformationLabel_->setText(obj->Signature().isEmpty() ? QString() : stored->Signature());
        gender = stored->Gender();
    } else {
        loadAvatar(obj->Avatar());
        if (iInformationLabel_)
            iInformationLabel_->setText(obj->Signature());
        gender = obj->Gender();
    }
    if (iGenderIV_) {
        // Reading through text lets a number and a numeric string give the same code; a missing or
        // unreadable value gives 0, which selects no icon.
        const qint64 code = gender.isValid() ? gender.toString().toLongLong() : 0;
        if (code == 1)
            iGenderIV_->setImage(UIImage::imageNamed(QStringLiteral("pic_img_31")));
        else if (code == 2)
            iGenderIV_->setImage(UIImage::imageNamed(QStringLiteral("pic_img_30")));
    }
    // A missing or non-numeric relation becomes 0, and the call and chat buttons then stay
    // visible; only 1 hides them.
    iLookType = model->relation().isValid() ? model->relation().toString().toULongLong() : 0;
    if (actions_)
        actions_->setHidden(iLookType == 1);
    if (iSalesBtn_) {
        const std::shared_ptr<ZQGetHonorListModel> honor = obj->Honor();
        // An absent honour, "0" and unreadable text all count as none. The badge is then hidden
        // for another user but kept on the own profile, where it still opens the titles through
        // lookTitle.
        const bool noHonor = !honor || integerOf(honor->Honor()) == 0;
        iSalesBtn_->setHidden(noHonor && !own);
        const QString name = honor ? badgeImageName(honor->TimeType(), honor->Honor()) : badgeImageName({}, {});
        if (!name.isEmpty())
            iSalesBtn_->setImage(UIImage::imageNamed(name), UIControl::StateNormal);
    }
    // Hiding or showing the buttons moves the signature's right edge, which is only computed in
    // layoutSubviews.
    setNeedsLayout();
}

// The placeholder goes in first, so the previous picture does not linger while the new one loads.
// It also remains when the address is empty or unsupported, or the loaded image is null.
void ZQUserInforView::loadAvatar(const QString& address)
{
    if (!iHeadBtn_)
        return;
    const UIImage placeholder = UIImage::imageNamed(kAvatarPlaceholder);
    iHeadBtn_->setBackgroundImage(placeholder, UIControl::StateNormal);
    const QUrl url = ImageDownloader::urlFromString(address);
    if (address.isEmpty() || !ImageDownloader::isSupportedURL(url))
        return;
    // The load can finish after the view is gone; the QPointer then reads null and the image is
    // dropped.
    QPointer<UIButton> button = iHeadBtn_.data();
    ImageDownloader::sharedDownloader().loadImage(url, button, [button](const UIImage& image, auto&&...) {
        if (button && !image.isNull())
            button->setBackgroundImage(image, UIControl::StateNormal);
    });
}

// Common exit of the three tap handlers; without a callback set, a tap does nothing.
void ZQUserInforView::report(qint64 action)
{
    if (backSelectNum)
        backSelectNum(action);
}

void ZQUserInforView::phoneBtn(UIButton*) { report(kCall); }

void ZQUserInforView::messageBtn(UIButton*) { report(kChat); }

void ZQUserInforView::lookTitle(UIButton*) { report(kTitles); }
