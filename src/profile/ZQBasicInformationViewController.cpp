/*
 * Shows one user's record as a grouped table and lets the login user change the avatar, name,
 * gender and signature. The caller sets ID before the view loads; viewDidLoad then builds the
 * table and fetches that record into iUserModel, from which the rows and the signature's height
 * are read. The avatar arrives by a separate download and is kept in avatarPicture_. Gender and
 * avatar are sent from here, while name and signature are edited on a pushed screen that hands the
 * text back. Replies that update the stored login user are first checked against the session that
 * asked.
 */
#include "profile/ZQBasicInformationViewController.h"

#include "foundation/Dispatch.h"
#include "im/client/CmdBase.h"
#include "im/client/LoginService.h"
#include "im/store/BaseModel.h"
#include "kits/crmrequests/ZQContactRequest.h"
#include "profile/ZQBasicInfoCells.h"
#include "profile/ZQChangeBasicInfoViewController.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "server/TarnUserManager.h"
#include "toolkit/base/Utils.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ImageDownloader.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/TextMeasure.h"
#include "ui/UIActionSheet.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQBasicInformationViewController::kResourceName),
    [] { return new ZQBasicInformationViewController; });

constexpr double kSignatureFontSize = 14;
// Has to equal the width deduction in the row cell's layout; otherwise the text would wrap
// differently from how it was measured.
constexpr double kSignatureWidthLess = 112;
constexpr double kOneLineHeight = 20;
// Covers the value label's margins of 13 above and 13 below, with one point to spare.
constexpr double kSignatureExtra = 27;
const QString kTouchedColour = QStringLiteral("#f2f2f2");

// Gives the number of sections and rows as well as the titles. The values, heights and tap actions
// go by section and row number, so moving an entry here means changing valueOf, isActionRow,
// heightForRowAtIndexPath and didSelectRowAtIndexPath with it.
const QList<QStringList> kTitles = {
    {QStringLiteral("头像"), QStringLiteral("姓名"), QStringLiteral("性别")},
    {QStringLiteral("公司"), QStringLiteral("部门"), QStringLiteral("直属上级")},
    {QStringLiteral("手机"), QStringLiteral("签名")},
};

} // namespace

ZQBasicInformationViewController::ZQBasicInformationViewController(QObject* parent) : ZQBaseViewController(parent) {}

ZQBasicInformationViewController::~ZQBasicInformationViewController() = default;

// QList::value gives an empty default for an index out of range, so an unknown section or row
// yields an empty title.
QString ZQBasicInformationViewController::titleOf(int section, int row)
{
    return kTitles.value(section).value(row);
}

// Section 0 (avatar, name, gender) and the signature can be changed; the company rows and the
// mobile number are for reading. Colour, arrow, highlighting and taps follow this one test.
bool ZQBasicInformationViewController::isActionRow(int section, int row)
{
    return section == 0 || (section == 2 && row == 1);
}

// Empty without a record and for rows not listed here, such as the avatar, whose cell shows a
// picture instead.
QString ZQBasicInformationViewController::valueOf(int section, int row) const
{
    if (!iUserModel)
        return QString();
    const ZQCRMUserModel& user = *iUserModel;
    if (section == 0 && row == 1)
        return user.Name();
    if (section == 0 && row == 2)
        return user.genderString();
    if (section == 1 && row == 0)
        return user.Company();
    if (section == 1 && row == 1)
        return user.property("Dept").toString();
    if (section == 1 && row == 2)
        return user.Superior();
    if (section == 2 && row == 0)
        return user.Mobile();
    if (section == 2 && row == 1)
        return user.Signature();
    return QString();
}

// On a 375-point screen the text wraps at 263. If one line measures 20, a signature measuring 40
// passes the 20.5 limit and gives a row of 40 + 27 = 67, while a single line keeps kRowHeight.
double ZQBasicInformationViewController::signatureRowHeight(const QString& signature)
{
    if (signature.isEmpty())
        return kRowHeight;
    const double width = UIScreen::mainScreen().bounds().width() - kSignatureWidthLess;
    const QFont font = Style::systemFont(kSignatureFontSize);
    const double height = TextMeasure::boundingSize(signature, font, QSizeF(width, 1e6)).height();
    // One line stays 47 high whatever this font's line measures (20 points
    // on the phone, a little more with the CJK fonts here).
    const double oneLine =
        qMax(kOneLineHeight, TextMeasure::boundingSize(QStringLiteral("国"), font, QSizeF(width, 1e6)).height());
    // The half point absorbs fractional font metrics, so that one line isn't taken for two.
    return height > oneLine + 0.5 ? height + kSignatureExtra : kRowHeight;
}

void ZQBasicInformationViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    // A title set before the view loads is kept.
    if (navigationItem()->title().isEmpty())
        setTitle(QStringLiteral("我的基本信息"));
    auto* table = new UITableView(view()->bounds(), UITableView::Style::Grouped);
    table->setDataSource(this);
    table->setDelegate(this);
    table->setSeparatorInset(QMarginsF());
    table->setLayoutMargins(QMarginsF());
    hideExtraCellLineForTableView(table);
    table->registerNib(QString::fromLatin1(ZQBasicInfoTableViewCell::kResourceName),
                       QString::fromLatin1(ZQBasicInfoTableViewCell::kResourceName));
    table->registerNib(QString::fromLatin1(ZQBasicInfoPhotoTableViewCell::kResourceName),
                       QString::fromLatin1(ZQBasicInfoPhotoTableViewCell::kResourceName));
    view()->addSubview(table);
    tableView_ = table;
    // Gives the rows something to show until the fetch replies; a record handed over by the caller
    // takes precedence.
    if (!iUserModel)
        iUserModel = TarnUserManager::shareUserManager().getLoginUser();
    fetch();
    // Decides whether taps do anything: another user's record can be viewed but not changed.
    loginUser_ = ID == TarnUserManager::shareUserManager().getLoginUser()->ID();
}

// The rows keep their present content while the request runs, and also if it fails or its reply
// holds no user record.
void ZQBasicInformationViewController::fetch()
{
    HudToast::showMessage(QStringLiteral("正在加载"));
    auto param = std::make_shared<ZQContactGetParamer>();
    param->setID(ID);
    QPointer<ZQBasicInformationViewController> self(this);
    ZQContactRequest::getTarnUserGetWithParam(
        param,
        [self](const QVariant& result) {
            // Comes before the checks, so the loading message goes away even when the screen is
            // gone or the reply is unusable.
            HudToast::hideHUD();
            const auto reply = recordCast<ZQCRMUserModel>(result);
            if (!self || !reply)
                return;
            self->iUserModel = reply;
            // Runs before the reload: without a usable address it drops the old picture at once,
            // and the reload below then shows the default one. A downloaded picture triggers a
            // second reload of its own.
            self->loadAvatarPicture(reply->Avatar());
            if (self->tableView_)
                self->tableView_->reloadData();
        },
        [](const std::optional<Error>&) { HudToast::hideHUD(); }, this);
}

void ZQBasicInformationViewController::loadAvatarPicture(const QString& address)
{
    const QUrl url = ImageDownloader::urlFromString(address);
    // An address that is empty or can't be loaded clears the picture without a reload, leaving
    // that to the caller.
    if (address.isEmpty() || !ImageDownloader::isSupportedURL(url)) {
        avatarPicture_.reset();
        return;
    }
    QPointer<ZQBasicInformationViewController> self(this);
    ImageDownloader::sharedDownloader().loadImage(url, this, [self](const UIImage& image, auto&&...) {
        if (!self)
            return;
        // A null image means there is nothing to draw; an empty avatarPicture_ makes the row fall
        // back to the default avatar.
        if (image.isNull())
            self->avatarPicture_.reset();
        else
            self->avatarPicture_ = image;
        if (self->tableView_)
            self->tableView_->reloadData();
    });
}

// --- Table ----------------------------------------------------------------------

int ZQBasicInformationViewController::numberOfSectionsInTableView(UITableView*)
{
    return static_cast<int>(kTitles.size());
}

int ZQBasicInformationViewController::numberOfRowsInSection(UITableView*, int section)
{
    return static_cast<int>(kTitles.value(section).size());
}

UITableViewCell* ZQBasicInformationViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                          const IndexPath& indexPath)
{
    // Reused cells already have their touch background, so a new view is made just once per cell.
    const auto touched = [](UITableViewCell* cell) {
        if (cell->selectedBackgroundView())
            return;
        auto* selected = new UIView;
        selected->setBackgroundColor(Style::colorFromHex(kTouchedColour));
        cell->setSelectedBackgroundView(selected);
    };
    if (indexPath.section == 0 && indexPath.row == 0) {
        auto* cell = qobject_cast<ZQBasicInfoPhotoTableViewCell*>(tableView->dequeueReusableCellWithIdentifier(
            QString::fromLatin1(ZQBasicInfoPhotoTableViewCell::kResourceName)));
        // Covers a dequeue that gives no cell or one of another type, since qobject_cast yields
        // null for both.
        if (!cell)
            cell = new ZQBasicInfoPhotoTableViewCell;
        touched(cell);
        cell->titleLabel()->setText(titleOf(0, 0));
        cell->pictureView()->setImage(avatarPicture_ ? *avatarPicture_ : UIImage::imageNamed(QStringLiteral("avatar_default")));
        return cell;
    }
    auto* cell = qobject_cast<ZQBasicInfoTableViewCell*>(
        tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(ZQBasicInfoTableViewCell::kResourceName)));
    if (!cell)
        cell = new ZQBasicInfoTableViewCell;
    touched(cell);
    const bool action = isActionRow(indexPath.section, indexPath.row);
    cell->titleLabel()->setText(titleOf(indexPath.section, indexPath.row));
    const QString value = valueOf(indexPath.section, indexPath.row);
    const bool gender = indexPath.section == 0 && indexPath.row == 2;
    // A row shows its value only when it has one; the gender always.
    cell->valueLabel()->setText(value.isEmpty() && !gender ? QString() : value);
    // Black marks a value that can be changed, grey one that can't. Since cells are reused between
    // rows, the colour, arrow and interaction are set on every pass instead of only for the
    // special rows.
    cell->valueLabel()->setTextColor(action ? Style::blackColor() : Style::rgba(153, 153, 153));
    cell->arrowButton()->setHidden(!action);
    // A cell reused while its arrow is still lit from a tap would otherwise carry that state to
    // another row.
    cell->arrowButton()->setSelected(false);
    cell->setUserInteractionEnabled(action);
    return cell;
}

double ZQBasicInformationViewController::heightForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    if (indexPath.section == 0 && indexPath.row == 0)
        return kAvatarRowHeight;
    // Computed from the current record, so a changed signature needs a table reload to get its new
    // height.
    if (indexPath.section == 2 && indexPath.row == 1)
        return signatureRowHeight(iUserModel ? iUserModel->Signature() : QString());
    return kRowHeight;
}

double ZQBasicInformationViewController::heightForHeaderInSection(UITableView*, int)
{
    return kGroupHeaderHeight;
}

UIView* ZQBasicInformationViewController::viewForHeaderInSection(UITableView*, int)
{
    auto* header = new UIView(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), kGroupHeaderHeight));
    header->setBackgroundColor(Style::clearColor());
    return header;
}

double ZQBasicInformationViewController::heightForFooterInSection(UITableView*, int)
{
    // UIKit's grouped tables take zero as a request for the default footer height; a tiny positive
    // value leaves practically no gap.
    return 0.01;
}

bool ZQBasicInformationViewController::shouldHighlightRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    return isActionRow(indexPath.section, indexPath.row);
}

// The row is deselected before anything else, so the touch colour also fades when the tap leads
// nowhere.
void ZQBasicInformationViewController::didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (!loginUser_ || !isActionRow(indexPath.section, indexPath.row))
        return;
    // After the isActionRow check, the final else can only be the signature row.
    if (indexPath.section == 0 && indexPath.row == 0)
        pickAvatar();
    else if (indexPath.section == 0 && indexPath.row == 1)
        editText(ZQChangeBasicInfoViewController::kName);
    else if (indexPath.section == 0 && indexPath.row == 2)
        chooseGender();
    else
        editText(ZQChangeBasicInfoViewController::kSignature);
    flashArrow(indexPath);
}

// Lights the tapped row's arrow for kArrowResetMs, then turns it off.
void ZQBasicInformationViewController::flashArrow(const IndexPath& indexPath)
{
    // The cell is looked up afresh each time instead of being kept, because a reload or scrolling
    // in between may have removed it or given it to another row. The avatar cell uses the same
    // arrow tag, 1004, so one lookup serves both kinds of cell.
    auto arrowOf = [this, indexPath]() -> UIButton* {
        UITableViewCell* cell = tableView_ ? tableView_->cellForRowAtIndexPath(indexPath) : nullptr;
        return cell ? ResourceRegistry::control<UIButton>(cell, ZQBasicInfoTableViewCell::kArrowTag) : nullptr;
    };
    if (UIButton* arrow = arrowOf())
        arrow->setSelected(true);
    Dispatch::after(kArrowResetMs, this, [arrowOf] {
        if (UIButton* arrow = arrowOf())
            arrow->setSelected(false);
    });
}

// --- Changes --------------------------------------------------------------------

void ZQBasicInformationViewController::editText(qint64 type)
{
    auto* edit = ResourceRegistry::shared().make<ZQChangeBasicInfoViewController>();
    UINavigationController* navigation = navigationController();
    // Without a navigation controller nobody would take over the new screen, so it is deleted
    // here; deleting null does nothing.
    if (!edit || !navigation) {
        delete edit;
        return;
    }
    // Type, text, title and callback are set before the push, so the screen has them when it comes
    // up.
    edit->h_vcType = type;
    const bool name = type == ZQChangeBasicInfoViewController::kName;
    edit->h_Text = iUserModel ? (name ? iUserModel->Name() : iUserModel->Signature()) : QString();
    edit->setTitle(name ? QStringLiteral("修改姓名") : QStringLiteral("修改签名"));
    QPointer<ZQBasicInformationViewController> self(this);
    edit->backData = [self](qint64 savedType, const QString& text) {
        if (self)
            self->changeType(savedType, text);
    };
    navigation->pushViewController(edit, true);
}

// Receives the text from the edit screen and changes the local record alone; no request is sent
// from here. A type other than name or signature leaves the record as it is.
void ZQBasicInformationViewController::changeType(qint64 type, const QString& text)
{
    if (!iUserModel)
        iUserModel = std::make_shared<ZQCRMUserModel>();
    if (type == ZQChangeBasicInfoViewController::kName)
        iUserModel->setName(text);
    else if (type == ZQChangeBasicInfoViewController::kSignature)
        iUserModel->setSignature(text);
    if (tableView_)
        tableView_->reloadData();
}

void ZQBasicInformationViewController::chooseGender()
{
    QPointer<ZQBasicInformationViewController> self(this);
    UIActionSheet::showInView(view(), QString(), QStringLiteral("取消"), QString(),
                              {QStringLiteral("男"), QStringLiteral("女")}, [self](int index) {
                                  // The sheet counts from 0 and the saved value from 1: 男 is index
                                  // 0 and saved as 1, 女 is index 1 and saved as 2. Any other
                                  // index, such as a cancel, saves nothing.
                                  if (self && (index == 0 || index == 1))
                                      self->saveGender(index + 1);
                              });
}

// Sends a fresh model holding just the gender, not the whole record on screen.
void ZQBasicInformationViewController::saveGender(qint64 gender)
{
    auto member = std::make_shared<ZQCRMUserSaveModel>();
    member->setGender(gender);
    auto param = std::make_shared<ZQUserSaveRequestModel>();
    param->setData(member);
    HudToast::showMessage(QStringLiteral("正在保存"));
    QPointer<ZQBasicInformationViewController> self(this);
    // Taken before the request goes out, so the reply can be compared with the session that asked
    // and not with whichever is current by then.
    const LoginService::Session asked = LoginService::sessionFor(Utils::getQzId());
    // No context: the stored login data takes an accepted gender even when
    // the screen has gone (not after a sign-out or another account's
    // sign-in); the rows change with the reply only.
    ZQContactRequest::saveTarnUserWithParam(
        param,
        [self, asked](const QVariant& result) {
            const auto reply = recordCast<ZQCRMUserModel>(result);
            if (reply && LoginService::isCurrent(asked))
                TarnUserManager::shareUserManager().setLoginUser(reply);
            // The reply replaces the whole record, not just the gender, and the screen takes it
            // separately from the stored login user.
            if (self && reply) {
                self->iUserModel = reply;
                if (self->tableView_)
                    self->tableView_->reloadData();
            }
            HudToast::hideHUD();
        },
        [](const std::optional<Error>&) {});
}

void ZQBasicInformationViewController::pickAvatar()
{
    // Held as a member because the picking outlasts this method; a new pick destroys the previous
    // tool. The delegate is set before the picker opens so that the choice can come back to
    // selectedPicture.
    picTool_ = std::make_unique<ZQGetPicTool>();
    picTool_->setDelegate(this);
    picTool_->takePhotoAtCurrentView(this);
}

// Takes the picture over at once and uploads it; the table is reloaded when the upload ends. A
// failure puts the former picture back.
void ZQBasicInformationViewController::selectedPicture(const UIImage& picture, const QString&)
{
    // May be empty, in which case a failed upload returns the row to the default avatar.
    const std::optional<UIImage> previous = avatarPicture_;
    avatarPicture_ = picture;
    HudToast::showMessage(QStringLiteral("上传中…"));
    QPointer<ZQBasicInformationViewController> self(this);
    // Copied because the reply may come after the screen has gone, and the refresh still needs it.
    const QString id = ID;
    const LoginService::Session asked = LoginService::sessionFor(Utils::getQzId());
    // The messenger's envelope carries its own token; the CRM token never
    // goes to the messenger's service.
    CmdBase::selfinfo(
        {}, {QVariant::fromValue(picture)},
        [self, id, asked](const QVariant& data) {
            // Has to precede refreshAfterUpload, which puts up its own loading message that a
            // later hide would remove.
            HudToast::hideHUD();
            // The messenger's own profile (a call's own tile) shows the new
            // picture from now on; the refreshed record below gives it too.
            LoginService::adoptOwnNameAndPicture(asked, QString(),
                                                 BaseModel::textValue(data.toMap().value(QStringLiteral("avatar"))));
            refreshAfterUpload(self, id, asked);
            if (self && self->tableView_)
                self->tableView_->reloadData();
        },
        [self, previous](const auto&) {
            HudToast::hideHUD();
            HudToast::showError(QStringLiteral("上传失败！"));
            if (!self)
                return;
            self->avatarPicture_ = previous;
            if (self->tableView_)
                self->tableView_->reloadData();
        });
}

// Fetches the record again after an upload, so that the stored login user gets the new avatar
// address. The request has no context object and self is used only if still alive, so the stored
// data is updated even when the screen has closed.
void ZQBasicInformationViewController::refreshAfterUpload(QPointer<ZQBasicInformationViewController> self,
                                                          const QString& id, const LoginService::Session& asked)
{
    HudToast::showMessage(QStringLiteral("正在加载"));
    auto param = std::make_shared<ZQContactGetParamer>();
    param->setID(id);
    ZQContactRequest::getTarnUserGetWithParam(
        param,
        [self, asked](const QVariant& result) {
            const auto reply = recordCast<ZQCRMUserModel>(result);
            // A record that comes after a sign-out or another account's
            // sign-in is not the stored user's.
            if (reply && LoginService::isCurrent(asked)) {
                // Store, messenger profile and screen take the same reply, which keeps them in
                // step. The picture on screen remains the picked one in avatarPicture_, so nothing
                // is downloaded here.
                TarnUserManager::shareUserManager().setLoginUser(reply);
                LoginService::adoptOwnNameAndPicture(asked, QString(), reply->Avatar());
                if (self)
                    self->iUserModel = reply;
            }
            HudToast::hideHUD();
        },
        [](const std::optional<Error>&) { HudToast::hideHUD(); });
}
