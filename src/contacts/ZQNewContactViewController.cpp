/*
 * Shows, fills and edits one contact in a three-section table, with every cell reading and
 * changing the same record, `paramer`. Note that `isEditor` true means the read-only face, so
 * editing is its negation throughout. A chooser, sheet or wheel writes its answer into `paramer`
 * and then reloads the table, which is how a change reaches the screen. `viewDidLoad` decides
 * whether the record is requested from the server or started locally, and until a record exists
 * the table has no sections. Callbacks that may come late mostly hold the form through a QPointer
 * and do nothing once it is gone.
 */
#include "contacts/ZQNewContactViewController.h"

#include "kits/objectforms/ObjectActions.h"

#include "contacts/ZQContactAddresCell.h"
#include "contacts/ZQContactCell.h"
#include "contacts/ZQContentSexCell.h"
#include "contacts/ZQNewContactBasiCell.h"
#include "foundation/DebugLog.h"
#include "foundation/Dispatch.h"
#include "foundation/UserDefaults.h"
#include "kits/cells/ZQRelationBetwenCell.h"
#include "kits/crmrequests/ZQContactRequest.h"
#include "kits/crmrequests/ZQSelectUntil.h"
#include "kits/objectforms/Colleagues.h"
#include "kits/objectforms/ZQDatePick.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "routes/DealRoutes.h"
#include "routes/PickerRoutes.h"
#include "toolkit/waits/HudToast.h"
#include "ui/NSAttributedString.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIActionSheet.h"
#include "ui/UIAlertView.h"
#include "ui/UIApplication.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UITapGestureRecognizer.h"
#include "ui/UIWindow.h"

#include <QRegularExpression>

namespace {

// A namespace-scope constant, so the factory is registered during static initialisation and the
// registry can build the form from its resource name.
const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQNewContactViewController::kResourceName),
    []() -> UIViewController* { return new ZQNewContactViewController; });

constexpr int kDeselectDelayMs = 500;
constexpr int kLeaveDelayMs = 500;
// Equal to four rows of `kRowHeight` (4 × 47 = 188), matching the four fields that share the first
// row.
constexpr double kBasicHeight = 188;
constexpr double kRowHeight = 47;
constexpr double kAddressHeight = 60;
constexpr double kHeaderHeight = 23;
constexpr double kHeaderFontSize = 14;
constexpr double kWheelWidth = 120;
const QString kHeaderColor = QStringLiteral("#efeef4");
// Has the same form as `monthText(1) + dayText(1)`. Keep the three in step, because the picker
// compares and shows these texts side by side.
const QString kStartBirthday = QStringLiteral("01月01日");

// Pads to two digits, so 3 becomes "03月". `showBirthdayPicker` compares the stored birthday with
// text built this way, so a change of padding would stop stored dates from matching.
QString monthText(int month) { return QStringLiteral("%1月").arg(month, 2, 10, QLatin1Char('0')); }
QString dayText(int day) { return QStringLiteral("%1日").arg(day, 2, 10, QLatin1Char('0')); }

} // namespace

ZQNewContactViewController::ZQNewContactViewController(QObject* parent) : ZQBaseViewController(parent) {}

// `dateCover_` is a QPointer and is null when no picker is open, which makes the delete a no-op in
// that case.
ZQNewContactViewController::~ZQNewContactViewController()
{
    // The cover sits on the window, which outlives the form.
    delete dateCover_.data();
}

ZQDatePick* ZQNewContactViewController::iDatePick() const { return iDatePick_.data(); }

QString ZQNewContactViewController::titleForSettings() const
{
    // The read-only face is tested first, so an existing contact with `iCreatType` 1 still gets
    // the details title while `isEditor` is set.
    if (isEditor)
        return QStringLiteral("详细资料");
    if (iCreatType == 1)
        return QStringLiteral("编辑联系人");
    return QStringLiteral("创建联系人");
}

bool ZQNewContactViewController::canEditContacts()
{
    // A missing key gives an empty list and therefore no permission. The size check guards the
    // read of entry 1: ["1"] is refused, while ["0", " 1 "] is granted because the entry is
    // trimmed before the comparison.
    const QVariantList privileges = UserDefaults::standard().objectForKey(QStringLiteral("contactPrivileges")).toList();
    return privileges.size() > 1 && privileges.at(1).toString().trimmed() == QLatin1String("1");
}

// --- Start ------------------------------------------------------------------------

void ZQNewContactViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    auto* table = new UITableView(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), heightBelowTopBars()),
                                  UITableView::Style::Grouped);
    table->setDataSource(this);
    table->setDelegate(this);
    view()->addSubview(table);
    iTableView_ = table;

    // Runs before `buildTitleArray` while the table is already set, so the reload inside it finds
    // no rows. That matters because the cell nibs are registered only further down, and a
    // prefilled record would otherwise ask for cells too early.
    buildRightbtn();
    buildTitleArray();
    setTitle(titleForSettings());
    if (isEditor) {
        // With `isBack` false, leaving the editing face later returns to the read-only face
        // instead of popping the form; see `back`.
        isBack = false;
        requestData();
    } else {
        isBack = true;
        if (iCreatType == 1) {
            requestData();
        } else {
            // A prefilled record from the opener is kept; only a missing one is created here, so
            // the table has its sections at once without a request.
            if (!paramer)
                paramer = std::make_shared<ZQNewContactGetResult>();
            // A new contact always starts with the signed-in user in charge,
            // whatever a prefilled record held.
            auto owner = Colleagues::signedInOwner();
            // When no signed-in owner is found an empty model is stored, so `OwnerID()` is still
            // not null afterwards.
            paramer->setOwnerID(owner ? owner : std::make_shared<ZQContactModel>());
            // A customer's or a deal's contact belongs to the opener's customer.
            if (iCreatType == 2 || iCreatType == 3) {
                // Replaces whatever customer a prefilled record held. With an empty `iCustomerDic`
                // the new customer stays blank, without ID or name.
                auto customer = std::make_shared<ZQCustomerRequestModel>();
                if (!iCustomerDic.isEmpty()) {
                    customer->setID(iCustomerDic.value(QStringLiteral("ID")).toString());
                    customer->setName(iCustomerDic.value(QStringLiteral("Name")).toString());
                }
                paramer->setAccountID(customer);
            }
        }
    }
    table->setSeparatorInset(QMarginsF());
    table->setLayoutMargins(QMarginsF());
    if (paramer && !paramer->iMageData().isEmpty())
        buildFooterView();
    else
        hideExtraCellLineForTableView(table);
    table->registerNib(QString::fromLatin1(ZQNewContactBasiCell::kResourceName),
                       QString::fromLatin1(ZQNewContactBasiCell::kReuseIdentifier));
    table->registerNib(QString::fromLatin1(ZQRelationBetwenCell::kResourceName),
                       QString::fromLatin1(ZQRelationBetwenCell::kReuseIdentifier));
    table->registerNib(QString::fromLatin1(ZQContactCell::kResourceName),
                       QString::fromLatin1(ZQContactCell::kReuseIdentifier));
    table->registerNib(QString::fromLatin1(ZQContactAddresCell::kResourceName),
                       QString::fromLatin1(ZQContactAddresCell::kReuseIdentifier));
    table->registerNib(QString::fromLatin1(ZQContentSexCell::kResourceName),
                       QString::fromLatin1(ZQContentSexCell::kReuseIdentifier));
    // Reloads once the nibs are registered and the titles built, since `cellForRowAtIndexPath`
    // dequeues by those identifiers.
    table->reloadData();
}

void ZQNewContactViewController::viewWillDisappear(bool animated)
{
    ZQBaseViewController::viewWillDisappear(animated);
    // Also runs when a chooser is pushed over the form, so the keyboard and a loading message
    // don't stay up behind the next screen.
    view()->endEditing(true);
    HudToast::hideHUDForView(view());
}

void ZQNewContactViewController::buildTitleArray()
{
    const auto entry = [](const char* image, const QString& text) { return QStringList{QString::fromLatin1(image), text}; };
    // The positions are a contract: `heightForRowAtIndexPath`, `cellForRowAtIndexPath` and
    // `didSelectRowAtIndexPath` address rows by number. Moving an entry, such as the address at
    // section 2, row 5, means changing those methods too.
    iTitleArray_ = {
        {
            {QStringLiteral("姓名（必填）"), QStringLiteral("职务"), QStringLiteral("部门"), QStringLiteral("客户")},
            entry("list_img_36", QStringLiteral("性别")),
            entry("list_img_38", QStringLiteral("生日")),
            entry("list_img_40", QStringLiteral("兴趣爱好")),
        },
        {
            entry("list_img_8", QStringLiteral("负责人")),
            entry("list_img_7", QStringLiteral("参与人")),
            entry("list_img_42", QStringLiteral("角色关系")),
            entry("list_img_37", QStringLiteral("亲密程度")),
        },
        {
            entry("list_img_39", QStringLiteral("手机")),
            entry("list_img_15", QStringLiteral("电话")),
            entry("list_img_41", QStringLiteral("邮箱")),
            entry("list_img_43", QStringLiteral("微信")),
            entry("list_img_44", QStringLiteral("QQ")),
            entry("list_img_14", QStringLiteral("地址")),
        },
    };
}

void ZQNewContactViewController::buildRightbtn()
{
    // Called again whenever the form changes face, so it has to replace the items of the other
    // face and not merely add its own.
    UINavigationItem* item = navigationItem();
    QPointer<ZQNewContactViewController> self(this);
    if (isEditor) {
        setLeftBarItemWithImageName(QStringLiteral("nav_img_1_n"), [self] {
            if (self)
                self->back();
        });
        // Cleared before the permission check. Coming back from editing, the save button would
        // otherwise stay on the read-only face of a user who may not edit.
        item->setRightBarButtonItem(nullptr);
        if (canEditContacts()) {
            ObjectActions::setEditBarButton(this, kRightButtonTag, [self] {
                if (self)
                    self->send();
            });
        }
    } else {
        ObjectActions::setFormBarItems(
            this,
            [self] {
                if (self)
                    self->back();
            },
            [self] {
                if (self)
                    self->send();
            });
    }
    // The cells take their editable state from `isEditor` when they are built, so a change of face
    // shows only after this reload.
    if (iTableView_) {
        iTableView_->setBackgroundColor(Style::groupTableViewBackgroundColor());
        iTableView_->reloadData();
    }
}

void ZQNewContactViewController::requestData()
{
    HudToast::showMessage(QStringLiteral("加载中…"), view());
    auto param = std::make_shared<ZQContactGetParamer>();
    // The record is looked up by `ID` alone, so the opener must have set it for the read-only face
    // and for `iCreatType` 1.
    param->setID(ID);
    QPointer<ZQNewContactViewController> self(this);
    ZQContactRequest::getContactGetWithParam(
        param,
        [self](const QVariant& result) {
            if (!self)
                return;
            HudToast::hideHUDForView(self->view());
            // A reply that is not a contact record leaves the current `paramer` in place; a good
            // one replaces the whole object, along with edits held in the old one.
            if (auto loaded = recordCast<ZQNewContactGetResult>(result))
                self->paramer = loaded;
            self->iTableView_->reloadData();
        },
        [self](const std::optional<Error>& error) {
            // A failure is logged and the loading message removed, but `paramer` is not touched.
            // If nothing was loaded before, the table stays empty.
            if (error)
                ZQLog(QStringLiteral("联系人加载失败 %1").arg(error->code));
            if (self)
                HudToast::hideHUDForView(self->view());
        },
        this);
}

void ZQNewContactViewController::changeData(const std::shared_ptr<ZQNewContactGetResult>& record)
{
    // A cell handing back null can't wipe the record; the form keeps the one it has.
    if (record)
        paramer = record;
}

void ZQNewContactViewController::buildFooterView()
{
    const UIImage picture = UIImage::imageWithData(paramer ? paramer->iMageData() : QByteArray());
    const double screenWidth = UIScreen::mainScreen().bounds().width();
    const double width = screenWidth - 20;
    const QSizeF size = picture.size();
    // Scales the picture to the screen width less 10 points on each side. On a 375-point screen a
    // 1000 × 600 picture becomes 355 × 213 in a footer 233 high. An unreadable picture has width
    // 0, and the check avoids dividing by it.
    const double height = size.width() > 0 ? width * size.height() / size.width() : 0;
    auto* footer = new UIView(QRectF(0, 0, screenWidth, height + 20));
    auto* image = new UIImageView(picture, footer);
    image->setFrame(QRectF(10, 10, width, height));
    iTableView_->setTableFooterView(footer);
}

// --- Bar actions ----------------------------------------------------------------

void ZQNewContactViewController::back()
{
    view()->endEditing(true);
    // Nothing can be edited on the read-only face, so it closes without the question.
    if (isEditor) {
        if (UINavigationController* navigation = navigationController())
            navigation->popViewController(true);
        return;
    }
    QPointer<ZQNewContactViewController> self(this);
    ObjectActions::confirmLeaving(this, QStringLiteral("确定放弃已编辑内容?"), [self] {
        if (self->isBack) {
            UINavigationController* navigation = self->navigationController();
            // The pop waits `kLeaveDelayMs` after the answer. The lambda captures the navigation
            // controller and not the form, so it reads nothing from the form when it fires.
            if (navigation)
                Dispatch::after(kLeaveDelayMs, navigation, [navigation] { navigation->popViewController(true); });
            return;
        }
        // Opened read-only: back to that face, the edits dropped.
        self->isEditor = true;
        // `isEditor` has to be set first, because `buildRightbtn` chooses the bar items by it.
        // `requestData` then overwrites the edited record with the server's.
        self->buildRightbtn();
        self->requestData();
    });
}

// --- Table ----------------------------------------------------------------------

int ZQNewContactViewController::numberOfSectionsInTableView(UITableView*) { return paramer ? 3 : 0; }

int ZQNewContactViewController::numberOfRowsInSection(UITableView*, int section)
{
    // A section outside the title array counts as empty, so `at` is never reached with a bad
    // index.
    return section >= 0 && section < iTitleArray_.size() ? int(iTitleArray_.at(section).size()) : 0;
}

double ZQNewContactViewController::heightForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    if (indexPath.section == 0 && indexPath.row == 0)
        return kBasicHeight;
    if (indexPath.section == 2 && indexPath.row == 5)
        return kAddressHeight;
    return kRowHeight;
}

double ZQNewContactViewController::heightForHeaderInSection(UITableView*, int) { return kHeaderHeight; }

double ZQNewContactViewController::heightForFooterInSection(UITableView*, int) { return 0.1; }

UIView* ZQNewContactViewController::viewForHeaderInSection(UITableView*, int section)
{
    static const QStringList titles{QStringLiteral("基本信息"), QStringLiteral("关系"), QStringLiteral("联系方式")};
    const double width = UIScreen::mainScreen().bounds().width();
    auto* header = new UIView(QRectF(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(Style::colorFromHex(kHeaderColor));
    auto* label = new UILabel(QRectF(15, 0, width - 30, kHeaderHeight), header);
    label->setBackgroundColor(Style::clearColor());
    label->setFont(Style::systemFont(kHeaderFontSize));
    label->setTextColor(Style::blackColor());
    // `value` gives an empty text for a section beyond the three titles, where `at` would assert.
    label->setText(titles.value(section));
    return header;
}

UITableViewCell* ZQNewContactViewController::cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    QPointer<ZQNewContactViewController> self(this);
    const bool editing = !isEditor;
    const int row = indexPath.row;
    using Selection = UITableViewCell::SelectionStyle;
    // Every cell: the record, the callback storing it again, its row as tag,
    // and what the face lets it do.
    const auto prepare = [&](ContactFormCell* cell, Selection selection, bool touches) {
        // The cell keeps this callback, so it holds the form weakly and may outlive it without
        // harm.
        cell->backDateStr = [self](const std::shared_ptr<ZQNewContactGetResult>& record) {
            if (self)
                self->changeData(record);
        };
        // The tag is the row alone, so the same value occurs in several sections; it does not
        // identify a cell across the table.
        cell->setTag(row);
        cell->setSelectionStyle(selection);
        cell->setUserInteractionEnabled(touches);
        cell->isHidden(!editing);
        return cell;
    };
    const auto dequeue = [&](const char* identifier) {
        return tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(identifier), indexPath);
    };
    if (indexPath.section == 0 && row == 0) {
        auto* cell = static_cast<ZQNewContactBasiCell*>(dequeue(ZQNewContactBasiCell::kReuseIdentifier));
        cell->cellForDataSource(paramer);
        // The basic block reports which of its parts was tapped, and `buildmmagePic` turns that
        // number into a sheet or chooser.
        cell->backPicTool = [self](int kind) {
            if (self)
                self->buildmmagePic(kind);
        };
        return prepare(cell, Selection::None, editing);
    }
    if (indexPath.section == 0) {
        auto* cell = static_cast<ZQContentSexCell*>(dequeue(ZQContentSexCell::kReuseIdentifier));
        // Row 0 is the basic block, so the kinds start one lower than the rows: gender is row 1
        // and kind 0, birthday kind 1, hobbies kind 2.
        cell->iContentSexType = quint64(row - 1);
        cell->cellForDataSource(paramer);
        // Passes the cell's own style back in, so `prepare` leaves it as it was.
        return prepare(cell, cell->selectionStyle(), editing);
    }
    if (indexPath.section == 1) {
        auto* cell = static_cast<ZQRelationBetwenCell*>(dequeue(ZQRelationBetwenCell::kReuseIdentifier));
        cell->iRelationType = quint64(row);
        cell->cellForDataSource(paramer);
        // The participants' strip scrolls in both faces.
        if (row == 1)
            return prepare(cell, editing ? Selection::Default : Selection::None, true);
        return prepare(cell, Selection::Default, editing);
    }
    if (row == 5) {
        auto* cell = static_cast<ZQContactAddresCell*>(dequeue(ZQContactAddresCell::kReuseIdentifier));
        cell->cellForDataSource(paramer);
        return prepare(cell, Selection::None, editing);
    }
    auto* cell = static_cast<ZQContactCell*>(dequeue(ZQContactCell::kReuseIdentifier));
    cell->iTextType = quint64(row);
    // Hands the cell its [image, text] pair from section 2; the chained `value` calls yield an
    // empty list for an unknown row.
    cell->cellForDataSource(paramer, iTitleArray_.value(2).value(row));
    return prepare(cell, Selection::None, editing);
}

bool ZQNewContactViewController::shouldHighlightRowAtIndexPath(UITableView*, const IndexPath&) { return !isEditor; }

void ZQNewContactViewController::didHighlightRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    setArrowHighlighted(indexPath, true);
}

void ZQNewContactViewController::didUnhighlightRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    setArrowHighlighted(indexPath, false);
}

void ZQNewContactViewController::setArrowHighlighted(const IndexPath& indexPath, bool highlighted)
{
    // The lookup may give null, and `qobject_cast` of null is null, so both branches are then
    // skipped. The hobbies row is a `ZQContentSexCell` too, but row 3 fails the first test and the
    // second cast, so nothing is highlighted there.
    UITableViewCell* cell = iTableView_ ? iTableView_->cellForRowAtIndexPath(indexPath) : nullptr;
    if (auto* sex = qobject_cast<ZQContentSexCell*>(cell); sex && (indexPath.row == 1 || indexPath.row == 2))
        sex->iRoleIV()->setHighlighted(highlighted);
    else if (auto* relation = qobject_cast<ZQRelationBetwenCell*>(cell))
        relation->iHeadIV()->setHighlighted(highlighted);
}

void ZQNewContactViewController::didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    if (isEditor)
        return;
    // The table may be destroyed within the half second before the deselection, hence the weak
    // pointer.
    QPointer<UITableView> table(tableView);
    Dispatch::after(kDeselectDelayMs, tableView, [table, indexPath] {
        if (table)
            table->deselectRowAtIndexPath(indexPath, true);
    });
    view()->endEditing(true);
    if (!paramer)
        return;
    // Only gender and birthday open something from a row tap. The basic block reports its own taps
    // through `backPicTool`, and the contact ways in section 2 fall out at the next check.
    if (indexPath.section == 0) {
        if (indexPath.row == 1)
            buildmmagePic(1);
        else if (indexPath.row == 2)
            buildmmagePic(2);
        return;
    }
    if (indexPath.section != 1)
        return;
    switch (indexPath.row) {
    case 0: {
        QList<RecordPtr> owner;
        if (paramer->OwnerID())
            owner.append(paramer->OwnerID());
        // The current owner is passed both as locked and as preselected, so the picker knows who
        // is in charge already.
        gotoCompanyContactSingleSelect(true, owner, owner);
        break;
    }
    case 1: {
        QList<RecordPtr> owner;
        if (paramer->OwnerID())
            owner.append(paramer->OwnerID());
        // For participants the two lists differ: the owner is locked, while the people already in
        // `RelUsers` are preselected.
        QList<RecordPtr> chosen;
        for (const auto& person : Colleagues::peopleOf(paramer->RelUsers()))
            chosen.append(person);
        gotoCompanyContactSingleSelect(false, owner, chosen);
        break;
    }
    case 2:
        chooseFixedValue(DealRoutes::EntityType::ContactRole);
        break;
    case 3:
        chooseFixedValue(DealRoutes::EntityType::Closeness);
        break;
    default:
        break;
    }
}

// --- Choosers ---------------------------------------------------------------------

void ZQNewContactViewController::chooseFixedValue(DealRoutes::EntityType kind)
{
    // Any kind other than `ContactRole` is handled as closeness, so a third kind needs its own
    // branch here and in the callback.
    const bool role = kind == DealRoutes::EntityType::ContactRole;
    // The record stores the value as a number in text and the chooser wants the shown name. Empty
    // or non-numeric text converts to 0.
    const QString shown = role ? ZQSelectUntil::changRole(paramer->Role().toInt())
                               : ZQSelectUntil::changeRelation(paramer->Relation().toInt());
    QPointer<ZQNewContactViewController> self(this);
    DealRoutes::chooseEntityType(navigationController(), kind, shown,
                                 [self, role](const QString&, int rowNumber, const QString&) {
                                     // The chooser answers later, when the form or its record may
                                     // be gone. The number is stored as text, for example 2 as
                                     // "2", which `toInt` reads back the next time the chooser
                                     // opens.
                                     if (!self || !self->paramer)
                                         return;
                                     if (role)
                                         self->paramer->setRole(QString::number(rowNumber));
                                     else
                                         self->paramer->setRelation(QString::number(rowNumber));
                                     self->iTableView_->reloadData();
                                 });
}

void ZQNewContactViewController::gotoCompanyContactSingleSelect(bool single, const QList<RecordPtr>& cannotReSelectUsers,
                                                                 const QList<RecordPtr>& selectedUsers)
{
    PickerRoutes::chooseColleagues(navigationController(), {.single = single, .locked = cannotReSelectUsers, .preselected = selectedUsers}, this,
                          [this, single](const PickerRoutes::People& chosen) { chooseColleagues(single, chosen); });
}

void ZQNewContactViewController::chooseColleagues(bool single, const QList<std::shared_ptr<ZQContactModel>>& chosen)
{
    // Comes ahead of the record check, so the picker is dealt with even when there is no record to
    // change.
    PickerRoutes::backToColleaguePicker(navigationController(), chosen, single);
    if (!paramer)
        return;
    // The single-choice picker closes itself after its callback.
    Colleagues::applyChoice(*paramer, single, chosen);
    iTableView_->reloadData();
}

void ZQNewContactViewController::buildmmagePic(int kind)
{
    // The one entry point for the basic block and for the gender and birthday rows. An unknown
    // number is ignored.
    switch (kind) {
    case 0:
        showPhotoSheet();
        break;
    case 1:
        showGenderSheet();
        break;
    case 2:
        showBirthdayPicker();
        break;
    case 3:
        showCustomerChooser();
        break;
    default:
        break;
    }
}

void ZQNewContactViewController::showPhotoSheet()
{
    view()->endEditing(true);
    // Held as a member so the tool lives on while the user picks a photo. Assigning a new one
    // destroys the tool of an earlier attempt.
    iPicTool_ = std::make_unique<ZQGetPicTool>();
    iPicTool_->setDelegate(this);
    iPicTool_->takePhotoAtCurrentView(this);
}

void ZQNewContactViewController::selectedPicture(const UIImage& picture, const QString&)
{
    if (!paramer)
        return;
    // Goes into the record's `File`, not into `iMageData`, so the picture that `buildFooterView`
    // shows is unaffected.
    paramer->setFile(picture.jpegData(1.0));
    iTableView_->reloadData();
}

void ZQNewContactViewController::showGenderSheet()
{
    view()->endEditing(true);
    QPointer<ZQNewContactViewController> self(this);
    UIActionSheet::showInView(view(), QString(), QStringLiteral("取消"), QString(),
                              {QStringLiteral("男"), QStringLiteral("女")}, [self](int index) {
                                  // Any index other than the two choices leaves the gender as it
                                  // was. The stored values start at 1: index 0 (男) gives "1" and
                                  // index 1 (女) gives "2".
                                  if (!self || !self->paramer || index < 0 || index > 1)
                                      return;
                                  self->paramer->setGender(QString::number(index + 1));
                                  self->iTableView_->reloadData();
                              });
}

void ZQNewContactViewController::showCustomerChooser()
{
    // With `iCreatType` 3 the customer is fixed by the opener and can't be changed here.
    if (iCreatType == 3 || !paramer)
        return;
    // What is being typed is stored before the chooser opens over the form.
    view()->endEditing(true);
    // A company known by name only (a card, the address book) is searched for.
    QString search;
    // A customer that already has an ID gives an empty search, as does one without a name.
    if (const auto customer = paramer->AccountID(); customer && !customer->Name().isEmpty() && customer->ID().isEmpty())
        search = customer->Name();
    QPointer<ZQNewContactViewController> self(this);
    DealRoutes::chooseCustomer(navigationController(), ObjectKind::Contact, search,
                               [self](const std::shared_ptr<ZQCustomerRequestModel>& customer) {
                                   // A null answer keeps the customer already in the record.
                                   if (!self || !self->paramer || !customer)
                                       return;
                                   self->paramer->setAccountID(customer);
                                   self->iTableView_->reloadData();
                               });
}

// --- Birthday ---------------------------------------------------------------------

int ZQNewContactViewController::daysCountOfMonth(int month)
{
    // Returns a code, not a number of days: 0 for the 30-day months, 2 for February, 1 for the
    // rest. `daysOfCount` turns the code into days, so April gives 0 and then 30.
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 0;
    case 2:
        return 2;
    default:
        return 1;
    }
}

int ZQNewContactViewController::daysOfCount(qint64 daysCount)
{
    // The counterpart of `daysCountOfMonth`; the two must change together. February gets 29
    // because no year is known, and code 1 or an unknown one gives 31.
    switch (daysCount) {
    case 0:
        return 30;
    case 2:
        return 29;
    default:
        return 31;
    }
}

std::pair<int, int> ZQNewContactViewController::startBirthday() const
{
    // Accepts one or two digits for each part and nothing around them, so a date with a year does
    // not match.
    static const QRegularExpression stored(QStringLiteral("^(\\d{1,2})月(\\d{1,2})日$"));
    const QRegularExpressionMatch match = stored.match(paramer ? paramer->BirthDate().trimmed() : QString());
    if (match.hasMatch()) {
        const int month = match.captured(1).toInt();
        const int day = match.captured(2).toInt();
        // Checks the day against its month: "12月5日" gives {12, 5}, but "2月30日" exceeds February's
        // 29 and falls back to {1, 1}. A returned pair can therefore be used directly as wheel
        // positions.
        if (month >= 1 && month <= 12 && day >= 1 && day <= daysOfCount(daysCountOfMonth(month)))
            return {month, day};
    }
    return {1, 1};
}

void ZQNewContactViewController::showBirthdayPicker()
{
    // One picker at a time; `removeDatePic` has to clear the pointer before another can open.
    if (iDatePick_)
        return;
    view()->endEditing(true);
    UIWindow* window = UIApplication::sharedApplication().keyWindow();
    // On the key window the cover also dims the navigation bar; without a window it goes on the
    // form's own view.
    UIView* host = window ? static_cast<UIView*>(window) : view();
    const QRectF screen = UIScreen::mainScreen().bounds();
    auto* cover = new UIView(screen, host);
    cover->setTag(kDateCoverTag);
    cover->setBackgroundColor(Style::rgba(0, 0, 0, 0.3));
    QPointer<ZQNewContactViewController> self(this);
    cover->addGestureRecognizer(new UITapGestureRecognizer(cover, [self, cover](UIGestureRecognizer* recognizer) {
        // Only a tap on the dimmed area itself closes the picker.
        if (self && recognizer->view() == cover)
            self->removeDatePic();
    }));
    auto* pick = ResourceRegistry::shared().makeView<ZQDatePick>(this);
    if (!pick) {
        // Neither member has been set yet, so after this the form is as if the picker had never
        // been asked for.
        delete cover;
        return;
    }
    cover->addSubview(pick);
    pick->setFrame(QRectF(0, screen.height() - ZQDatePick::kHeight, screen.width(), ZQDatePick::kHeight));
    pick->setYearsPickerHiden(true);
    // The wheels start at the stored birthday, so "done" unmoved keeps it.
    const auto [month, day] = startBirthday();
    pick->daysCount = daysCountOfMonth(month);
    pick->noYearsPicker()->setDataSource(this);
    pick->noYearsPicker()->setDelegate(this);
    pick->noYearsPicker()->reloadAllComponents();
    // Rows count from 0 and dates from 1: March 5 selects row 2 on the month wheel and row 4 on
    // the day wheel.
    pick->noYearsPicker()->selectRow(month - 1, 0, false);
    pick->noYearsPicker()->selectRow(day - 1, 1, false);
    // True only if the record holds exactly the padded text, which tells a real birthday from the
    // January 1 that `startBirthday` returns for a missing or invalid one.
    const bool stored = paramer && paramer->BirthDate().trimmed() == monthText(month) + dayText(day);
    if (stored) {
        pick->month = monthText(month);
        pick->day = dayText(day);
    }
    pick->iTimeLabel()->setText(stored ? monthText(month) + dayText(day) : kStartBirthday);
    pick->backDateStr = [self](const QString& text) {
        if (!self)
            return;
        // The picker closes whatever the answer; an empty text then leaves the birthday unchanged.
        self->removeDatePic();
        if (text.isEmpty() || !self->paramer)
            return;
        self->paramer->setBirthDate(text);
        self->iTableView_->reloadData();
    };
    iDatePick_ = pick;
    dateCover_ = cover;
    cover->show();
}

void ZQNewContactViewController::removeDatePic()
{
    // May be reached from the picker's own callback or from the cover's tap recognizer. Deleting
    // at once would destroy the object whose code is running, so the deletion waits for the event
    // loop and `hide` takes the cover off the screen meanwhile.
    if (dateCover_)
        dateCover_->deleteLater();
    if (dateCover_)
        dateCover_->hide();
    // The QPointers would clear themselves only when the deferred deletion happens. Clearing them
    // now lets `showBirthdayPicker` open a new picker straight away.
    dateCover_ = nullptr;
    iDatePick_ = nullptr;
}

int ZQNewContactViewController::numberOfComponentsInPickerView(UIPickerView*) { return 2; }

int ZQNewContactViewController::numberOfRowsInComponent(UIPickerView*, int component)
{
    if (component == 0)
        return 12;
    return daysOfCount(iDatePick_ ? iDatePick_->daysCount : 1);
}

QString ZQNewContactViewController::titleForRow(UIPickerView*, int row, int component)
{
    return component == 0 ? monthText(row + 1) : dayText(row + 1);
}

double ZQNewContactViewController::widthForComponent(UIPickerView*, int) { return kWheelWidth; }

void ZQNewContactViewController::didSelectRow(UIPickerView* pickerView, int row, int component)
{
    // The wheels can report a turn after `removeDatePic` has cleared the pointer; such a turn is
    // dropped.
    ZQDatePick* pick = iDatePick_;
    if (!pick)
        return;
    if (component == 0) {
        pick->month = monthText(row + 1);
        // Set before the reload, because `numberOfRowsInComponent` reads it to size the day wheel.
        // Turning from January 31 to April sets code 0, gives 30 rows and puts the day back to 1,
        // so the label reads "04月01日" and no day beyond the month's end remains.
        pick->daysCount = daysCountOfMonth(row + 1);
        pickerView->reloadComponent(1);
        pickerView->selectRow(0, 1, true);
        pick->day = dayText(1);
        pick->iTimeLabel()->setText((pick->month.isEmpty() ? QStringLiteral("00月") : pick->month) + dayText(1));
        return;
    }
    pick->day = dayText(row + 1);
    // The day wheel may be turned before a month is known, and the label then assumes January: row
    // 5 shows "01月06日".
    pick->iTimeLabel()->setText((pick->month.isEmpty() ? QStringLiteral("01月") : pick->month) + pick->day);
}
