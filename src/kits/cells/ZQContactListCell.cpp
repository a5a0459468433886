/*
 * Shows one person in a row and turns its two buttons into a call, a text or a chat.
 * cellForDataSource keeps the record and the person cast from it, and the button handlers read
 * that person and the list type when tapped, so the type has to be set before the row is filled.
 * Calls and texts pass through callPerson and callRules to the ContactCallText helper; a chat is
 * pushed on the host's navigation controller. Without a person the texts are emptied and the
 * buttons do nothing.
 */
#include "kits/cells/ZQContactListCell.h"

#include "im/store/BaseModel.h"
#include "im/store/ProfileModel.h"
#include "im/store/TalkModel.h"
#include "kits/addressbook/ContactSections.h"
#include "kits/crmrequests/ZQContactRequest.h"
#include "records/ZQCustomerModel.h"
#include "routes/CallRoutes.h"
#include "routes/ChatRoutes.h"
#include "server/TarnUserManager.h"
#include "shell/messenger/UIMainNavigationViewController.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/ScreenHelpers.h"
#include "toolkit/base/Utils.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "toolkit/waits/HudToast.h"
#include "ui/NSAttributedString.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIActionSheet.h"
#include "ui/UIApplication.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UIImageViewWebCache.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIViewController.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(ZQContactListCell::kResourceName),
                                                       [](QObject*) -> UIView* { return new ZQContactListCell; });

constexpr double kMargin = 15;
constexpr double kAvatarSide = 40;
constexpr double kButtonSide = 30;
constexpr double kButtonGap = 10;

// Read by property name, so a person without a "master" property gives an empty string.
QString masterOf(const ZQPersonModel& person)
{
    return person.property("master").toString();
}

} // namespace

ZQContactListCell::ZQContactListCell(const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(CellStyle::Default, reuseIdentifier, parent)
{
    // The cell is the helper's parent; callText_ itself is only a QPointer and owns nothing.
    callText_ = new ContactCallText(this);
    auto* selected = new UIView;
    selected->setBackgroundColor(Style::colorFromHex(QStringLiteral("#f2f2f2")));
    setSelectedBackgroundView(selected);

    auto* avatar = new UIImageView;
    contentView()->addSubview(avatar);
    avatarView_ = avatar;

    auto* name = new UILabel;
    name->setFont(Style::systemFont(15));
    name->setTextColor(Style::titleColor());
    contentView()->addSubview(name);
    nameLabel_ = name;

    auto* detail = new UILabel;
    detail->setFont(Style::systemFont(12));
    detail->setTextColor(Style::lightGrayColor());
    contentView()->addSubview(detail);
    detailLabel_ = detail;

    auto* phone = new UIButton(UIButton::ButtonType::Custom);
    phone->setTag(kPhoneButtonTag);
    // The handler looks up the person at the time of the tap, so a reused row needs no new target
    // when it is filled again.
    phone->addTarget(this, [this] { makePhoneCell(); }, UIControl::TouchUpInside);
    contentView()->addSubview(phone);
    phoneButton_ = phone;

    auto* message = new UIButton(UIButton::ButtonType::Custom);
    message->setTag(kMessageButtonTag);
    message->addTarget(this, [this] { sendMessage(); }, UIControl::TouchUpInside);
    contentView()->addSubview(message);
    messageButton_ = message;
}

ZQContactListCell::~ZQContactListCell() = default;

UIViewController* ZQContactListCell::iViewController() const { return iViewController_.data(); }
void ZQContactListCell::setIViewController(UIViewController* controller) { iViewController_ = controller; }
RecordPtr ZQContactListCell::dataSource() const { return dataSource_; }
UIImageView* ZQContactListCell::iHeadPicIV() const { return avatarView_.data(); }
UILabel* ZQContactListCell::iNameLabel() const { return nameLabel_.data(); }
UILabel* ZQContactListCell::iCompanyNamelabel() const { return detailLabel_.data(); }
UIButton* ZQContactListCell::iPhoneBtn() const { return phoneButton_.data(); }
UIButton* ZQContactListCell::iMobilePhoneBtn() const { return messageButton_.data(); }

void ZQContactListCell::cellForDataSource(const RecordPtr& contact)
{
    dataSource_ = contact;
    iContactModel_ = recordCast<ZQPersonModel>(contact);
    const ZQPersonModel* person = iContactModel_.get();
    // Types 2 and 3 are colleagues. This choice decides both the picture's source and the
    // placeholder.
    const bool colleague = iContactListType_ == kObjectTeam || iContactListType_ == kColleagueRow;
    const auto* asContact = qobject_cast<const ZQContactModel*>(person);
    // ImgPath belongs to ZQContactModel, so a person of another class in a contact list gets an
    // empty path, as does a row without a person.
    const QString picture = !person ? QString() : colleague ? person->Avatar() : asContact ? asContact->ImgPath() : QString();
    UIImageViewWebCache::setImageWithURL(
        avatarView_, QUrl(picture),
        UIImage::imageNamed(colleague ? QStringLiteral("bg_img_44") : QStringLiteral("bg_img_43")));
    const QString name = person ? ContactSections::shownName(person->Name()) : QString();
    switch (iContactListType_) {
    case kContactList: {
        changeLabel(name, person ? person->Dept() : QString(), person ? person->Title() : QString());
        const auto account = asContact ? asContact->AccountID() : nullptr;
        // Set even without a customer, so that a reused row does not keep the previous one's name.
        detailLabel_->setText(account ? account->Name() : QString());
        iTitleStr_ = QStringLiteral("编辑");
        break;
    }
    case kObjectContacts:
        nameLabel_->setText(name);
        // Unlike string(), this pattern keeps the bar when a part is empty: the department "Sales"
        // without a title reads "Sales|".
        detailLabel_->setText(person ? QStringLiteral("%1|%2").arg(person->Dept(), person->Title()) : QString());
        iTitleStr_ = QStringLiteral("移除");
        break;
    // Takes types 2 and 3, and any value not listed above.
    default:
        nameLabel_->setText(name);
        detailLabel_->setText(person ? QStringLiteral("%1|%2").arg(person->Dept(), masterOf(*person)) : QString());
        // The directory's rows keep whatever title they held.
        if (iContactListType_ == kObjectTeam)
            iTitleStr_ = QStringLiteral("移除");
        break;
    }
    // Comes last because fillButtons reads iContactModel_, which was set at the top.
    fillButtons();
}

void ZQContactListCell::fillButtons()
{
    const ZQPersonModel* person = iContactModel_.get();
    const QString mobile = person ? person->Mobile() : QString();
    const QString phone = person ? person->Phone() : QString();
    // Both buttons always act; the pictures only tell whether they can do anything.
    const auto setImages = [](UIButton* button, const QString& normal, const QString& highlighted) {
        button->setImage(UIImage::imageNamed(normal), UIControl::StateNormal);
        // An empty name sets an empty image, which replaces the highlighted picture left by the
        // person shown before.
        button->setImage(highlighted.isEmpty() ? UIImage() : UIImage::imageNamed(highlighted),
                         UIControl::StateHighlighted);
    };
    // A chat needs no phone number, so a colleague's message button has one picture whatever
    // numbers there are.
    if (iContactListType_ == kObjectTeam || iContactListType_ == kColleagueRow)
        setImages(messageButton_, QStringLiteral("btn_img_121_h"), QString());
    else if (!mobile.isEmpty())
        setImages(messageButton_, QStringLiteral("btn_img_7_2_n1"), QStringLiteral("btn_img_7_2_h"));
    else
        setImages(messageButton_, QStringLiteral("btn_img_7_2_d"), QString());
    // Either number will do for a call, but a text needs a mobile. A contact with only a landline
    // gets the active call picture and the inactive message picture, matching the checks in
    // makePhoneCell and sendMessage.
    if (!mobile.isEmpty() || !phone.isEmpty())
        setImages(phoneButton_, QStringLiteral("btn_img_7_n"), QStringLiteral("btn_img_7_h"));
    else
        setImages(phoneButton_, QStringLiteral("btn_img_7_d"), QString());
}

QString ZQContactListCell::string(const QString& first, const QString& appenString)
{
    // With both parts empty this returns the second, empty string, so no lone bar appears.
    if (first.isEmpty())
        return appenString;
    if (appenString.isEmpty())
        return first;
    return first + QLatin1Char('|') + appenString;
}

void ZQContactListCell::changeLabel(const QString& name, const QString& appenStr, const QString& appenString)
{
    // Both values go into one arg call, so a name that itself contains "%2" is not filled in
    // again.
    const QString line = QStringLiteral("%1 %2").arg(name, string(appenStr, appenString));
    NSAttributedString styled(line);
    // The two ranges meet at the end of the name, and the space belongs to the grey part. "Anna"
    // with "Sales" and no title gives "Anna Sales", 10 characters: 0 to 4 as the name, then 6 from
    // position 4.
    const int nameLength = int(name.size());
    styled.addAttributes({{QString::fromLatin1(kForegroundColorAttributeName), Style::titleColor()},
                          {QString::fromLatin1(kFontAttributeName), Style::systemFont(15)}},
                         NSRange{0, nameLength});
    styled.addAttributes({{QString::fromLatin1(kForegroundColorAttributeName),
                           Style::colorFromHex(QStringLiteral("#999999"))},
                          {QString::fromLatin1(kFontAttributeName), Style::systemFont(12)}},
                         NSRange{nameLength, int(line.size()) - nameLength});
    nameLabel_->setAttributedText(styled);
}

UIViewController* ZQContactListCell::hostScreen() const
{
    // The screen the row sits in comes first and the controller set by the host is the fallback,
    // so the result can be null when neither exists. The const_cast is there because the helper is
    // called from a const method.
    if (UIViewController* screen = ScreenHelpers::viewControllerForView(const_cast<ZQContactListCell*>(this)))
        return screen;
    return iViewController_.data();
}

void ZQContactListCell::makePhoneCell()
{
    // One number of either kind is enough; otherwise the tap ends here.
    if (!iContactModel_ || (iContactModel_->Phone().isEmpty() && iContactModel_->Mobile().isEmpty()))
        return;
    makePhoneOrMessage(true, iContactModel_);
}

void ZQContactListCell::sendMessage()
{
    // Colleagues branch off before the mobile check, since the chat goes by the person's ID.
    if (iContactListType_ == kObjectTeam || iContactListType_ == kColleagueRow) {
        setupIMcontroller();
        return;
    }
    if (!iContactModel_ || iContactModel_->Mobile().isEmpty())
        return;
    makePhoneOrMessage(false, iContactModel_);
}

ContactCallText::Person ZQContactListCell::callPerson(const ZQPersonModel& model) const
{
    ContactCallText::Person person;
    person.ID = model.ID();
    person.name = model.Name();
    person.picture = model.Avatar();
    person.mobiles = model.Mobile();
    person.phones = model.Phone();
    // iBusinessID_ may be set in any list type, but it is passed on only for type 1; elsewhere
    // dealID stays at its default.
    if (iContactListType_ == kObjectContacts)
        person.dealID = iBusinessID_;
    return person;
}

ContactCallText::Rules ZQContactListCell::callRules() const
{
    // Colleagues are called without landlines and without a log.
    const bool contact = iContactListType_ == kContactList || iContactListType_ == kObjectContacts;
    // Both flags are true for types 0 and 1 and false for any other value.
    return ContactCallText::Rules{contact, contact};
}

void ZQContactListCell::makePhoneOrMessage(bool isPhone, const std::shared_ptr<ZQPersonModel>& model)
{
    if (!model)
        return;
    // The helper is handed a Person filled from the model, not the model itself.
    callText_->makePhoneOrMessage(hostScreen(), isPhone, callPerson(*model), callRules());
}

void ZQContactListCell::chooseCallEntry(const QString& title)
{
    if (!iContactModel_)
        return;
    // The order is the reverse of hostScreen: the controller set by the host wins, and the screen
    // around the row is used only without one. setupIMcontroller does the same.
    UIViewController* presenter = iViewController_ ? iViewController_.data() : hostScreen();
    callText_->chooseCallEntry(presenter, title, callPerson(*iContactModel_), callRules());
}

void ZQContactListCell::setupIMcontroller()
{
    if (!iContactModel_)
        return;
    const auto user = TarnUserManager::shareUserManager().getLoginUser();
    const QString ownId = user ? user->ID() : QString();
    // The ids are compared as numbers, so "07" and "7" are the same person. Without a login ownId
    // is empty and counts as 0.
    if (iContactModel_->ID().toLongLong() == ownId.toLongLong()) {
        HudToast::showError(QStringLiteral("不能和自己对话"));
        return;
    }
    UIViewController* screen = iViewController_ ? iViewController_.data() : hostScreen();
    UINavigationController* navigation = screen ? screen->navigationController() : nullptr;
    // Checked before makeChat, so no chat screen is created that could not be shown.
    if (!navigation)
        return;
    UIViewController* chat =
        ChatRoutes::makeChat(ChatRoutes::ChatKind::User, iContactModel_->Name(), iContactModel_->ID());
    // Set before the push, because the navigation controller looks at it when pushing.
    chat->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(chat, true);
}

void ZQContactListCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    const double midY = bounds.height() / 2;
    avatarView_->setFrame(QRectF(kMargin, midY - kAvatarSide / 2, kAvatarSide, kAvatarSide));
    // setViewCircle is given only the view, so the frame has to be in place before it.
    ScreenHelpers::setViewCircle(avatarView_);
    // Placed from the right edge inwards. At a width of 320 the message button starts at 275, the
    // call button at 235, and the text runs from 70 to 225, 155 wide.
    const double messageX = bounds.width() - kMargin - kButtonSide;
    const double phoneX = messageX - kButtonGap - kButtonSide;
    messageButton_->setFrame(QRectF(messageX, midY - kButtonSide / 2, kButtonSide, kButtonSide));
    phoneButton_->setFrame(QRectF(phoneX, midY - kButtonSide / 2, kButtonSide, kButtonSide));
    const double textX = kMargin + kAvatarSide + kMargin;
    const double textWidth = phoneX - kButtonGap - textX;
    // The two lines sit on either side of the middle: in a row 60 high the name takes 10 to 30 and
    // the detail 32 to 50.
    nameLabel_->setFrame(QRectF(textX, midY - 20, textWidth, 20));
    detailLabel_->setFrame(QRectF(textX, midY + 2, textWidth, 18));
}
