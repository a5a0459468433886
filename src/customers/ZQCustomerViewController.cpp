/*
 * Runs a nine-row form for creating, editing or viewing a customer. setShowMode supplies the mode,
 * a copied record and a callback, and has to come before the view loads, since viewDidLoad builds
 * the cells from the mode. fillCells copies the record into the cells; changes travel back into
 * customerForEdit_ when a text field ends editing or a picker answers. In mode 2 the given record
 * serves for its ID, and setCustomerID fetches the details from the server. A new record goes in
 * through setCustomerForEdit, so that region choices of the former one are dropped.
 */
#include "customers/ZQCustomerViewController.h"

#include "customers/ZQCustomerFormCell.h"
#include "customers/ZQCustomerSearchResultViewController.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/crmrequests/ZQSelectUntil.h"
#include "kits/objectforms/Colleagues.h"
#include "records/ProvinceModel.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQRecordMapper.h"
#include "routes/DealRoutes.h"
#include "routes/PickerRoutes.h"
#include "server/TarnUserManager.h"
#include "server/ZQLetChaNumUntil.h"
#include "toolkit/base/ScreenHelpers.h"
#include "toolkit/text/ZQLength.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIAlertView.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UIImageViewWebCache.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScrollView.h"
#include "ui/UITabBar.h"
#include "ui/UITabBarController.h"
#include "ui/UITableView.h"

#include <QUrl>

namespace {

// Constructed during static initialisation, so the registry knows how to make this screen before
// anyone asks for it; editCustomer gets its form from the same registry.
const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQCustomerViewController::kResourceName),
    []() -> UIViewController* { return new ZQCustomerViewController; });

// Serves both as the address row's placeholder and as a marker: fillCells shows an empty field
// when the stored address equals it. It has to stay above kLooks, which copies it during static
// initialisation in order of definition.
const QString kNoAddress = QStringLiteral("未设置地址");
const QString kChineseInput = QStringLiteral("zh-Hans");
constexpr double kRowHeight = 47;
constexpr double kPictureRowHeight = 94;
constexpr double kStripAvatar = 30;
// Avatar width plus a gap: 30 + 5.
constexpr double kStripStep = 35;

using Look = ZQCustomerFormCell::Look;
using Kind = ZQCustomerFormCell::Kind;
using VC = ZQCustomerViewController;

// The rows, top to bottom.
const Look kLooks[VC::kRowCount] = {
    {Kind::Field, QStringLiteral("客户名称"), QStringLiteral("请输入客户名称"), VC::kNameTag, 0, 0,
     QStringLiteral("查重"), VC::kDuplicateButtonTag, true},
    {Kind::Owner, QStringLiteral("负责人"), {}, VC::kOwnerAvatarTag, VC::kOwnerLabelTag, 11123, {}, 0, false},
    {Kind::Participants, QStringLiteral("参与人"), QStringLiteral("请选择参与人"), VC::kParticipantsTag,
     VC::kParticipantsHintTag, 11124, {}, 0, false},
    {Kind::Picture, QStringLiteral("客户图片"), {}, VC::kPictureTag, 0, 11125, {}, 0, false},
    {Kind::Field, QStringLiteral("地区"), QStringLiteral("请选择地区"), VC::kRegionTag, 0, 0, {}, 0, false},
    {Kind::Field, QStringLiteral("详细地址"), kNoAddress, VC::kAddressTag, 0, 0, QStringLiteral("坐标"),
     VC::kLocateButtonTag, true},
    {Kind::Field, QStringLiteral("电话"), QStringLiteral("请输入电话"), VC::kPhoneTag, 0, 0, {}, 0, true},
    {Kind::Field, QStringLiteral("网址"), QStringLiteral("请输入网址"), VC::kWebSiteTag, 0, 0, {}, 0, true},
    {Kind::Field, QStringLiteral("客户级别"), QStringLiteral("请选择客户级别"), VC::kLevelTag, 0, 11121, {}, 0,
     false},
};

bool hasText(const QString& text) { return !text.isEmpty(); }

} // namespace

ZQCustomerViewController::ZQCustomerViewController(QObject* parent)
    : ZQListViewController(parent), customerForEdit_(std::make_shared<ZQCustomerRequestModel>())
{
}

ZQCustomerViewController::~ZQCustomerViewController()
{
    // The observers' callbacks capture a raw `this`, so their registrations must end with the
    // object.
    NotificationCenter::defaultCenter().removeObserver(this);
}

QString ZQCustomerViewController::titleOfMode(quint64 showMode)
{
    switch (showMode) {
    case 0:
        return QStringLiteral("创建客户");
    case 1:
        return QStringLiteral("编辑客户");
    default:
        return QStringLiteral("客户详细信息");
    }
}

bool ZQCustomerViewController::canEditCustomers()
{
    // Only the value 1 at index 1 grants editing; a missing entry does not.
    const QVariantList privileges =
        UserDefaults::standard().objectForKey(QStringLiteral("customPrivileges")).toList();
    // The size test must come first, as at(1) needs two entries. A list of "0", "1" grants
    // editing; a list holding just "1" does not.
    return privileges.size() >= 2 && privileges.at(1).toString() == QLatin1String("1");
}

std::shared_ptr<ZQCustomerRequestModel>
ZQCustomerViewController::deepCopy(const std::shared_ptr<ZQCustomerRequestModel>& customer)
{
    // Null yields a blank record, so callers can use the result without a null test; a failed
    // mapping below ends the same way.
    if (!customer)
        return std::make_shared<ZQCustomerRequestModel>();
    auto copy = ZQRecordMapper::recordFromKeyValues<ZQCustomerRequestModel>(ZQRecordMapper::keyValues(*customer));
    return copy ? copy : std::make_shared<ZQCustomerRequestModel>();
}

void ZQCustomerViewController::setShowMode(quint64 showMode,
                                           const std::shared_ptr<ZQCustomerRequestModel>& withCustomer,
                                           BackCustomerBlock backCustomerBlock)
{
    showMode_ = showMode;
    // Copied here because setCustomerForEdit keeps the very pointer it is given; without the copy,
    // typing would change the caller's record.
    setCustomerForEdit(deepCopy(withCustomer));
    backCustomerBlock_ = std::move(backCustomerBlock);
    setTitle(titleOfMode(showMode));
    feachLbsArray();
}

void ZQCustomerViewController::setCustomerForEdit(const std::shared_ptr<ZQCustomerRequestModel>& customer)
{
    // Takes the pointer without copying. Null becomes a blank record, because fillCells, the text
    // handler and the picker callbacks dereference customerForEdit_ unchecked.
    customerForEdit_ = customer ? customer : std::make_shared<ZQCustomerRequestModel>();
    // A region chosen for the record before is no region of this one.
    province_.reset();
    city_.reset();
    area_.reset();
    feachLbsArray();
}

// --- The screen ------------------------------------------------------------------

void ZQCustomerViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    setTitle(titleOfMode(showMode_));
    // Modes 2 and 3 get neither button here; in mode 2 the right-hand place is filled with the
    // edit button once the details have arrived.
    if (editable()) {
        setleftBarItemWithTitle(QStringLiteral("取消"), [this] { cancel(); });
        setRightBarItemWithTitle(QStringLiteral("确定"), [this] { submit(); });
    }
    // Has to run before fillCells, or the owner row would miss the user. The user record is
    // converted to a contact through its keys and values; with nobody signed in the owner is left
    // as it is.
    if (showMode_ == 0) {
        // A new customer always starts with the signed-in user as its owner.
        if (const auto user = TarnUserManager::shareUserManager().getLoginUser())
            customerForEdit_->setOwnerID(
                ZQRecordMapper::recordFromKeyValues<ZQContactModel>(ZQRecordMapper::keyValues(*user)));
    }
    UITableView* table = tableView();
    table->setSeparatorColor(QColor(QStringLiteral("#e5e5e5")));
    hideExtraCellLineForTableView(table);
    // Building comes first: fillCells skips rows whose cell does not exist.
    buildCells();
    fillCells();
    observeAddressSelected();
    // A form opened without a customer has not asked for the region list yet.
    if (!ssqParam_)
        feachLbsArray();
    // Mode 3 keeps showing the record it was given. Mode 2 replaces it with a blank one carrying
    // the ID, so this has to come after the cells are built.
    if (showMode_ == 2)
        setCustomerID(customerForEdit_->ID());
}

void ZQCustomerViewController::viewWillAppear(bool animated)
{
    ZQListViewController::viewWillAppear(animated);
    // A nonzero handle means the observer is already registered, so a second appearance without a
    // disappearance between does not add another.
    if (textObserver_ == 0)
        textObserver_ = NotificationCenter::defaultCenter().addObserver(
            this, QString::fromLatin1(UITextField::kTextDidChangeNotification),
            [this](const Notification& notification) { textFiledEditChanged(notification); });
}

void ZQCustomerViewController::viewWillDisappear(bool animated)
{
    ZQListViewController::viewWillDisappear(animated);
    // Makes the field being typed in report textFieldDidEndEditing, which stores its text in the
    // record before the form goes out of sight.
    view()->endEditing(true);
    if (textObserver_ != 0) {
        NotificationCenter::defaultCenter().removeObserver(textObserver_);
        // Back to 0, so the next viewWillAppear registers again.
        textObserver_ = 0;
    }
}

// Creates the cells once, ahead of the table's requests. cellForRowAtIndexPath later hands out
// these same objects, so text in a field outlasts a table reload.
void ZQCustomerViewController::buildCells()
{
    for (int row = 0; row < kRowCount; ++row) {
        auto* cell = new ZQCustomerFormCell(kLooks[row]);
        // The form keeps its nine rows; the table only shows them.
        cell->setKeptByOwner(true);
        // The view becomes the QObject parent and destroys the cells with itself. cells_ holds
        // QPointers, which turn null at that moment, hence the null tests around rowCell.
        cell->setParent(view());
        cell->hide();
        // The delegate link is what brings finished text to textFieldDidEndEditing; rows without a
        // text field are passed over.
        if (UITextField* field = cell->field())
            field->setDelegate(this);
        // The mode is read at this point only: changing it after the cells are built would not
        // alter what they accept.
        cell->setEditingOffered(editable());
        cell->setUserInteractionEnabled(editable());
        // The row numbers follow the order of kLooks, where rows 0 and 5 carry a button. Moving a
        // row there means adapting these tests as well as fillCells, the row height, the selection
        // switch and every other use of rowCell.
        if (UIButton* button = cell->button()) {
            if (row == 0)
                button->addTarget(this, [this] { DuplicateChecking(); }, UIControl::TouchUpInside);
            else if (row == 5)
                button->addTarget(this, [this] { createLocation(); }, UIControl::TouchUpInside);
        }
        cells_[row] = cell;
    }
}

// Overwrites the cells from the record and can be run again after any change. Text still being
// typed is not in the record yet and would be lost, which is why chooseColleagues ends editing
// before its picker opens.
void ZQCustomerViewController::fillCells()
{
    const auto& c = customerForEdit_;
    if (auto* cell = rowCell(0))
        cell->field()->setText(c->Name());
    if (auto* cell = rowCell(1)) {
        const auto owner = c->OwnerID();
        cell->valueLabel()->setText(owner ? owner->Name() : QString());
        cell->valueLabel()->setTextAlignment(owner ? NSTextAlignment::Right : NSTextAlignment::Left);
        UIImageViewWebCache::setImageWithURL(cell->picture(), QUrl(owner ? owner->Avatar() : QString()),
                        UIImage::imageNamed(QStringLiteral("bg_img_44")));
        ScreenHelpers::setViewCircle(cell->picture());
    }
    if (auto* cell = rowCell(2))
        setParticipatesView(cell);
    if (auto* cell = rowCell(3)) {
        // In create mode there is no stored picture to load. The default image is set only while
        // nothing has been picked, so a picked picture survives a refill such as the one after
        // choosing an owner.
        if (showMode_ != 0)
            UIImageViewWebCache::setImageWithURL(cell->picture(), QUrl(c->ImgPath()), UIImage::imageNamed(QStringLiteral("bg_img_42")));
        else if (customerAvatarImage.isEmpty())
            cell->picture()->setImage(UIImage::imageNamed(QStringLiteral("bg_img_42")));
    }
    showRegion();
    if (auto* cell = rowCell(5)) {
        // The placeholder is only shown: the field holds the stored address.
        cell->field()->setText(c->storedAddress() == kNoAddress ? QString() : c->storedAddress());
        // The selected state shows that a coordinate is stored; the latitude alone decides it.
        cell->button()->setSelected(hasText(c->Lat()));
    }
    if (auto* cell = rowCell(6))
        cell->field()->setText(c->Phone());
    if (auto* cell = rowCell(7))
        cell->field()->setText(c->WebSite());
    // The record holds the level as a code while the row shows its text. An empty or non-numeric
    // code reaches changeScale as 0.
    if (auto* cell = rowCell(8))
        cell->field()->setText(ZQSelectUntil::changeScale(c->Scale().toInt()));
}

void ZQCustomerViewController::setParticipatesView(ZQCustomerFormCell* cell)
{
    UIScrollView* strip = cell->strip();
    const QList<UIView*> old = strip->subviews();
    // Earlier avatars are recognised by their tag, leaving other subviews alone. deleteLater
    // destroys them only when control returns to the event loop, so they are hidden at once to
    // keep them from showing among the new ones.
    for (UIView* view : old)
        if (view->tag() == kParticipantsTag)
            view->deleteLater(), view->hide();
    const auto people = Colleagues::peopleOf(customerForEdit_->RelUsers());
    // Room for each step plus a margin of 5. Three people give 3 * 35 + 5 = 110: avatars start at
    // 5, 40 and 75, and the last ends at 105.
    strip->setContentSize(QSizeF(people.size() * kStripStep + 5, 45));
    // Centres the avatars: a content height of 47 gives (47 - 30) / 2 = 8.5. Before layout the
    // height can be 0, giving -15, and the loop then falls back to 5.
    const double top = (cell->contentView()->bounds().height() - kStripAvatar) / 2;
    for (int i = 0; i < people.size(); ++i) {
        auto* avatar = new UIImageView(QRectF(i * kStripStep + 5, top > 0 ? top : 5, kStripAvatar, kStripAvatar), strip);
        avatar->setTag(kParticipantsTag);
        UIImageViewWebCache::setImageWithURL(avatar, QUrl(people.at(i)->Avatar()), UIImage::imageNamed(QStringLiteral("bg_img_44")));
        ScreenHelpers::setViewCircle(avatar);
        avatar->show();
    }
    // The hint text shows only while the strip is empty.
    cell->placeholderLabel()->setHidden(!people.isEmpty());
}

ZQCustomerFormCell* ZQCustomerViewController::rowCell(int row) const
{
    // Null for a row outside the table as well as for a cell not yet built or already destroyed.
    return row >= 0 && row < kRowCount ? cells_[row].data() : nullptr;
}

UIView* ZQCustomerViewController::rowView(int tag) const
{
    // Searches the rows from the top and returns the first match, so a tag shared by several views
    // finds just one of them.
    for (const auto& cell : cells_)
        if (cell)
            if (UIView* found = cell->viewWithTag(tag))
                return found;
    return nullptr;
}

// --- Table -------------------------------------------------------------------------

int ZQCustomerViewController::numberOfRowsInSection(UITableView*, int) { return kRowCount; }

double ZQCustomerViewController::heightForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    // Row 3 is the picture row. The whole form is 94 + 8 * 47 = 470 high.
    return indexPath.row == 3 ? kPictureRowHeight : kRowHeight;
}

UITableViewCell* ZQCustomerViewController::cellForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    ZQCustomerFormCell* cell = rowCell(indexPath.row);
    // The table needs a cell in any case, so a missing one is replaced by an empty plain cell.
    if (!cell)
        return new UITableViewCell(UITableViewCell::CellStyle::Default, {});
    // The strip is rebuilt on request because the avatars' top edge depends on the height the
    // content view has now, which may differ from that at the first fill.
    if (indexPath.row == 2)
        setParticipatesView(cell);
    return cell;
}

void ZQCustomerViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    // Comes before the mode test, so that the highlight also goes away in the read-only modes.
    table->deselectRowAtIndexPath(indexPath, true);
    if (!editable())
        return;
    switch (indexPath.row) {
    case 1:
        selectOwner();
        break;
    case 2:
        selectParticipater();
        break;
    case 3:
        showChoosePhoto();
        break;
    case 4:
        selectSSQ();
        break;
    case 8:
        showChooseLevel();
        break;
    // Rows 0, 5, 6 and 7 end here: they are filled in by typing, not through a picker.
    default:
        break;
    }
}

void ZQCustomerViewController::showChooseLevel()
{
    // What is being typed is stored before a picker opens over the form.
    view()->endEditing(true);
    ZQCustomerFormCell* levelCell = rowCell(8);
    // The answer may come after the form is gone; the guarded pointer is then null and the
    // callback does nothing.
    const QPointer<ZQCustomerViewController> self(this);
    DealRoutes::chooseEntityType(navigationController(), DealRoutes::EntityType::CustomerLevel, levelCell ? levelCell->field()->text() : QString(),
                                 [self](const QString& text, int, const QString& code) {
                                     if (!self)
                                         return;
                                     // The text goes to the row and the code to the record.
                                     // fillCells derives the text from the code again at the next
                                     // refill.
                                     if (ZQCustomerFormCell* cell = self->rowCell(8))
                                         cell->field()->setText(text);
                                     self->customerForEdit_->setScale(code);
                                 });
}

// --- Text ------------------------------------------------------------------------------

void ZQCustomerViewController::textFieldDidEndEditing(UITextField* textField)
{
    const QString text = textField->text();
    // Region and level also have text fields, but their tags are absent here: their values come
    // from pickers, and storing the shown text would put it in place of codes.
    switch (textField->tag()) {
    case kNameTag:
        customerForEdit_->setName(text);
        break;
    case kPhoneTag:
        customerForEdit_->setPhone(text);
        break;
    case kWebSiteTag:
        customerForEdit_->setWebSite(text);
        break;
    case kAddressTag:
        customerForEdit_->setAddress(text);
        break;
    default:
        break;
    }
}

void ZQCustomerViewController::textFiledEditChanged(const Notification& notification)
{
    // The observer is not tied to one sender, so fields of other screens arrive here too. A
    // notification whose object is no text field gives null.
    auto* field = qobject_cast<UITextField*>(notification.object.value<QObject*>());
    // Looking the tag up in this form's own cells and comparing pointers rejects a foreign field,
    // even one with an equal tag.
    if (!field || rowView(field->tag()) != field)
        return;
    // Marked text is input not yet committed, such as pinyin letters waiting to become characters.
    // limitedText is told about it because the length may still change when the characters are
    // chosen.
    const bool composing = field->primaryLanguage() == kChineseInput && field->markedTextRange().has_value();
    // The field is rewritten only when limitedText returns a text; otherwise it is left untouched
    // while the user types.
    if (const auto cut = ZQLength::limitedText(field->text(), QString::number(kTextLimit), composing))
        field->setText(*cut);
}

// --- Loading (details) --------------------------------------------------------------

void ZQCustomerViewController::setCustomerID(const QString& customerID)
{
    // A record with nothing but the ID stands in until the answer, so the rows do not show old
    // details during loading.
    auto asked = std::make_shared<ZQCustomerRequestModel>();
    asked->setID(customerID);
    setCustomerForEdit(asked);
    fillCells();
    HudToast::showMessage(QStringLiteral("加载中……"), view());
    QPointer<ZQCustomerViewController> self(this);
    ZQCRMTool::getCustomerDetailWithParam(
        deepCopy(asked),
        [self](const QVariant& result) {
            if (!self)
                return;
            HudToast::hideHUDForView(self->view());
            // An answer of another type leaves the record with just the ID in place.
            if (auto loaded = recordCast<ZQCustomerRequestModel>(result))
                self->setCustomerForEdit(loaded);
            self->fillCells();
            self->tableView()->reloadData();
            // Editing is offered only for a customer that could be loaded.
            if (self->showMode_ == 2 && canEditCustomers())
                self->setRightBarItemWithImageName(QStringLiteral("nav_img_12_n"), [self] {
                    if (self)
                        self->editCustomer();
                });
        },
        [self](const std::optional<Error>&) {
            // After a failure the rows stay blank, the ID is kept and no edit button is added.
            if (self)
                HudToast::hideHUDForView(self->view());
        },
        this);
}

void ZQCustomerViewController::editCustomer()
{
    auto* form = ResourceRegistry::shared().make<ZQCustomerViewController>();
    UINavigationController* navigation = navigationController();
    if (!form || !navigation) {
        // The form has not been pushed, so nobody else would free it; deleting null does nothing.
        delete form;
        return;
    }
    form->setCanNotSlideToPop(true);
    QPointer<ZQCustomerViewController> self(this);
    // Set before the push, because viewDidLoad reads the mode and the record. The callback guards
    // against this details screen having gone by the time the save is done.
    form->setShowMode(1, customerForEdit_, [self](const std::shared_ptr<ZQCustomerRequestModel>& saved) {
        if (!self || !saved)
            return;
        // Copied, so that this screen and the form that saved do not share one record.
        self->setCustomerForEdit(deepCopy(saved));
        self->fillCells();
        self->tableView()->reloadData();
    });
    form->isNotJumpNext = isNotJumpNext;
    navigation->pushViewController(form, true);
}

// --- Owner, participants, picture, duplicate check ------------------------------------

void ZQCustomerViewController::selectOwner() { chooseColleagues(true); }

void ZQCustomerViewController::selectParticipater() { chooseColleagues(false); }

void ZQCustomerViewController::chooseColleagues(bool single)
{
    view()->endEditing(true);
    // The current owner is locked in both cases; the preselection differs. With owner A and
    // participants B and C, choosing an owner preselects A, while choosing participants preselects
    // B and C.
    QList<RecordPtr> locked;
    if (const auto owner = customerForEdit_->OwnerID())
        locked.append(owner);
    QList<RecordPtr> preselected = locked;
    if (!single) {
        const auto people = Colleagues::peopleOf(customerForEdit_->RelUsers());
        preselected = QList<RecordPtr>(people.cbegin(), people.cend());
    }
    PickerRoutes::chooseColleagues(navigationController(), {.single = single, .locked = locked, .preselected = preselected}, this,
                          [this, single](const PickerRoutes::People& chosen) { choseColleagues(single, chosen); });
}

void ZQCustomerViewController::choseColleagues(bool single, const QList<std::shared_ptr<ZQContactModel>>& chosen)
{
    PickerRoutes::backToColleaguePicker(navigationController(), chosen, single);
    if (single) {
        // An empty answer keeps the present owner, whereas for participants an empty answer clears
        // the list.
        if (chosen.isEmpty())
            return;
        const auto owner = chosen.first();
        customerForEdit_->setOwnerID(owner);
        // The new owner is taken out of the participants, so nobody is both. With owner A and
        // participants B and C, picking B leaves B as owner and C as participant; A is not added.
        customerForEdit_->setRelUsers(
            Colleagues::listOf(Colleagues::withoutOwner(Colleagues::peopleOf(customerForEdit_->RelUsers()), owner)));
    } else {
        customerForEdit_->setRelUsers(Colleagues::listOf(chosen));
    }
    fillCells();
    tableView()->reloadData();
}

void ZQCustomerViewController::showChoosePhoto()
{
    view()->endEditing(true);
    // Held in a member because the picture arrives later through selectedPicture, after this
    // method has returned. A new tool destroys the one before.
    picTool_ = std::make_unique<ZQGetPicTool>();
    picTool_->setDelegate(this);
    picTool_->takePhotoAtCurrentView(this);
}

void ZQCustomerViewController::selectedPicture(const UIImage& picture, const QString&)
{
    // The bytes are kept beside the record, whose ImgPath stays unchanged.
    customerAvatarImage = picture.jpegData(0.1);
    if (auto* cell = rowCell(3))
        cell->picture()->setImage(picture);
}

void ZQCustomerViewController::DuplicateChecking()
{
    auto* search = ResourceRegistry::shared().make<ZQCustomerSearchResultViewController>();
    UINavigationController* navigation = navigationController();
    if (!search || !navigation) {
        // Without a push the search screen has no other owner, so it is freed here.
        delete search;
        return;
    }
    // The name as it stands, also while it is still being typed.
    auto* cell = rowCell(0);
    search->searchStr = cell ? cell->field()->text() : customerForEdit_->Name();
    navigation->pushViewController(search, true);
}

// --- Cancel ----------------------------------------------------------------------------------

void ZQCustomerViewController::cancel()
{
    const QString message = showMode_ == 0 ? QStringLiteral("确定放弃创建客户？") : QStringLiteral("确定放弃编辑客户？");
    QPointer<ZQCustomerViewController> self(this);
    UIAlertView::showWithTitle(QStringLiteral("提示"), message, QStringLiteral("取消"), {QStringLiteral("确定")},
                               [self](int index) {
                                   // Index 0 is the cancel button, so 1 is the confirming one; any
                                   // other answer keeps the form open.
                                   if (self && index == 1)
                                       self->cancelConfirmed();
                               });
}

void ZQCustomerViewController::cancelConfirmed()
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    // As the only controller on the stack the form has nothing below it to pop to, so the whole
    // navigation controller is dismissed.
    if (navigation->viewControllers().size() == 1) {
        navigation->dismissViewController(true);
        return;
    }
    view()->endEditing(true);
    popViewControllerAnimated(true);
}

// --- The coordinate screen ---------------------------------------------------------------

void ZQCustomerViewController::openLocationSetter(const std::shared_ptr<ZQLBSListResult>& locationResult)
{
    // A city or district not chosen is passed as an empty text.
    pushLocationSetter(city_ ? city_->value() : QString(), area_ ? area_->value() : QString(), locationSearch_,
                       locationResult);
}
