/*
 * Builds a screen that edits one text and saves it on the server before anything stored changes.
 * When the view loads, the type picks a one-line field or a length-limited multi-line view and
 * fills it with the opener's text; save() later reads whichever is in use, checks it and sends it.
 * The accepted reply updates the stored login user if the session still holds, then the
 * messenger's profile for a name, the opener's block and the navigation stack. The type and text
 * have to be set before the view loads, the block before save() runs.
 */
#include "profile/ZQChangeBasicInfoViewController.h"

#include "im/client/LoginService.h"
#include "kits/crmrequests/ZQContactRequest.h"
#include "records/ZQCustomerModel.h"
#include "server/TarnUserManager.h"
#include "server/ZQLetChaNumUntil.h"
#include "toolkit/base/Utils.h"
#include "toolkit/views/UITextViewPlaceholderLimit.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITextField.h"

namespace {

// Static initialisation enters the maker under the resource name, so an opener can have the screen
// made by name.
const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQChangeBasicInfoViewController::kResourceName),
    [] { return new ZQChangeBasicInfoViewController; });

constexpr double kFieldTop = 10;
constexpr double kFieldHeight = 47;
constexpr double kMarginWidth = 5;
constexpr double kSignatureHeight = 80;
constexpr double kSignatureFontSize = 14;
constexpr double kFieldFontSize = 15;

} // namespace

ZQChangeBasicInfoViewController::ZQChangeBasicInfoViewController(QObject* parent) : ZQBaseViewController(parent) {}

ZQChangeBasicInfoViewController::~ZQChangeBasicInfoViewController() = default;

// A type outside the four, such as the 0 that h_vcType starts with, gets a null string.
QString ZQChangeBasicInfoViewController::placeholderOfType(qint64 type)
{
    switch (type) {
    case kName:
        return QStringLiteral("姓名");
    case kMobile:
        return QStringLiteral("手机");
    case kEmail:
        return QStringLiteral("邮箱");
    case kSignature:
        return QStringLiteral("个性签名");
    default:
        return QString();
    }
}

// Moves two indexes inwards until they meet, so a text of blanks alone gives an empty one. For a
// space, a tab, "Ann" and a space (size 6), begin stops at 2 and end at 5, and mid(2, 3) is "Ann".
// Line breaks are kept.
QString ZQChangeBasicInfoViewController::trimmed(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

void ZQChangeBasicInfoViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    view()->setBackgroundColor(Style::groupTableViewBackgroundColor());
    placeholder_ = placeholderOfType(h_vcType);
    setRightBarItemWithTitle(QStringLiteral("确定"), [this] { save(); });
    const double width = UIScreen::mainScreen().bounds().width();

    // The field is built for a signature too and merely hidden there, because save() tells the two
    // modes apart by its hidden state.
    auto* field = new UITextField(QRectF(0, kFieldTop, width, kFieldHeight));
    field->setBackgroundColor(Style::whiteColor());
    field->setFont(Style::systemFont(kFieldFontSize));
    field->setTextColor(Style::titleColor());
    view()->addSubview(field);
    h_textFiled_ = field;
    if (h_vcType != kSignature) {
        // A blank left view keeps the text 5 points off the edge, since the field spans the whole
        // screen width.
        auto* margin = new UIView(QRectF(0, 0, kMarginWidth, kFieldHeight));
        margin->setBackgroundColor(Style::whiteColor());
        field->setLeftView(margin);
        field->setLeftViewMode(UITextField::ViewMode::Always);
        field->setPlaceholder(placeholder_);
        field->setText(h_Text);
        return;
    }
    field->setHidden(true);
    auto* signature = new UITextViewPlaceholderLimit(QRectF(0, kFieldTop, width, kSignatureHeight));
    signature->setTag(kSignatureViewTag);
    signature->setPlaceholder(QStringLiteral("个性签名"));
    signature->setFont(Style::systemFont(kSignatureFontSize));
    signature->setTextColor(Style::titleColor());
    // The limiter of this one view: the longest prefix of whole characters
    // that weighs at most 100, cut once a Chinese composition is committed.
    signature->setEnableLimitCount(true);
    signature->setLimitCount(QString::number(kSignatureLimit));
    signature->setText(h_Text);
    signature->setSelectedRange(NSRange{0, 0});
    view()->addSubview(signature);
    signatureView_ = signature;
}

void ZQChangeBasicInfoViewController::save()
{
    // A missing field counts as hidden, and a missing signature view gives an empty text.
    const bool fieldHidden = !h_textFiled_ || h_textFiled_->isHidden();
    const QString text = trimmed(fieldHidden ? (signatureView_ ? signatureView_->text() : QString())
                                             : h_textFiled_->text());
    // An unchanged text closes the screen without a request. This stands before the empty checks,
    // so a signature that was empty and stays empty closes too instead of asking for one.
    if (text == h_Text) {
        if (UINavigationController* navigation = navigationController())
            navigation->popViewController(true);
        return;
    }
    auto member = std::make_shared<ZQCRMUserSaveModel>();
    if (h_vcType == kSignature) {
        if (text.isEmpty()) {
            HudToast::showError(QStringLiteral("请输入签名"));
            return;
        }
        member->setSignature(text);
    } else if (h_vcType == kName) {
        if (text.isEmpty()) {
            HudToast::showError(QStringLiteral("请输入行姓名"));
            return;
        }
        if (ZQLetChaNumUntil::stringContainsEmoji(text)) {
            HudToast::showError(QStringLiteral("姓名不能含有特殊字符"));
            return;
        }
        member->setName(text);
    }
    auto param = std::make_shared<ZQUserSaveRequestModel>();
    param->setData(member);
    HudToast::showMessage(QStringLiteral("正在保存"));
    // The reply may come after the screen is destroyed, so the callback works on copies of the
    // type, text and block and reaches the screen through the guarded pointer alone.
    const qint64 type = h_vcType;
    const auto handBack = backData;
    QPointer<ZQChangeBasicInfoViewController> self(this);
    const LoginService::Session asked = LoginService::sessionFor(Utils::getQzId());
    // No context: a save the server accepts is stored even when this screen
    // has gone meanwhile.
    ZQContactRequest::saveTarnUserWithParam(
        param,
        [self, type, text, handBack, asked](const QVariant& result) {
            auto stored = std::make_shared<ZQCRMUserModel>();
            if (type == kName)
                stored->setName(text);
            else if (type == kSignature)
                stored->setSignature(text);
            // A reply that comes after a sign-out or another account's
            // sign-in is not the stored user's.
            if ((type == kName || type == kSignature) && LoginService::isCurrent(asked))
                TarnUserManager::shareUserManager().setLoginUser(stored);
            // The messenger's own profile (a call's own tile) takes the new
            // name too, as the server gave it back.
            if (type == kName) {
                const auto reply = recordCast<ZQCRMUserModel>(result);
                // The name in the reply wins; without a record or with an empty name in it, the
                // text that was sent is used.
                const QString saved = reply && !reply->Name().isEmpty() ? reply->Name() : text;
                LoginService::adoptOwnNameAndPicture(asked, saved, QString());
            }
            if (handBack)
                handBack(type, text);
            if (self)
                if (UINavigationController* navigation = self->navigationController())
                    navigation->popViewController(true);
            HudToast::hideHUD();
        },
        [](const std::optional<Error>&) {});
}
