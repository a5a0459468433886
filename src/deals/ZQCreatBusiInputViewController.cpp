// The deal form: modes, rows, choosers, the date sheet and leaving.
#include "deals/ZQCreatBusiInputViewController.h"

#include "deals/ZQChoiseEntyTypeViewController.h"
#include "deals/ZQCreatBusiInputCell.h"
#include "deals/ZQCreatBusiSelectCell.h"
#include "deals/ZQCreatBusiSwitchCell.h"
#include "deals/ZQCreatBusinessViewController.h"
#include "deals/ZQDateUntil.h"
#include "foundation/Dispatch.h"
#include "kits/crmrequests/ZQContactRequest.h"
#include "kits/crmrequests/ZQSelectUntil.h"
#include "kits/objectforms/Colleagues.h"
#include "kits/objectforms/ObjectActions.h"
#include "kits/objectforms/ZQDatePick.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "routes/PickerRoutes.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

#include <QDate>

namespace {

// Makes the form available under its resource name, so it can be created by name through the
// registry.
const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQCreatBusiInputViewController::kResourceName),
    []() -> UIViewController* { return new ZQCreatBusiInputViewController; });

constexpr int kFormDeselectMs = 500;
constexpr int kFormLeaveMs = 500;
// The form of a day as kept in the record. buildDatePick converts the date sheet's text into it.
const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

// The title is read as UTF-8 because it holds Chinese characters, while icon names are plain
// Latin-1. The order [icon, title] is what the cells' cellForDataSource expects.
QStringList rowEntry(const char* icon, const char* title)
{
    return {QString::fromLatin1(icon), QString::fromUtf8(title)};
}

} // namespace

ZQCreatBusiInputViewController::ZQCreatBusiInputViewController(QObject* parent) : ZQBaseViewController(parent) {}

ZQCreatBusiInputViewController::~ZQCreatBusiInputViewController() = default;

// isEditor being true means the read-only face, in spite of its name. The ID tells a new deal from
// an existing one while editing.
QString ZQCreatBusiInputViewController::titleForSettings() const
{
    if (isEditor)
        return QStringLiteral("生意详情");
    return ID.isEmpty() ? QStringLiteral("创建生意") : QStringLiteral("编辑生意");
}

QString ZQCreatBusiInputViewController::today() { return QDate::currentDate().toString(kDayFormat); }

// Rows up to this one are input rows, apart from the switch in row 3, and the three after it are
// owner, participants and source. The result has to agree with the rows that changeArray builds,
// or taps and cells would land on the wrong field.
int ZQCreatBusiInputViewController::lastInputRow() const { return closing() ? 7 : 5; }

// --- Start and modes ----------------------------------------------------------------

void ZQCreatBusiInputViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    // The table must exist before uiConfig and dataInit run, since a reload or an arriving record
    // works on iTableView_.
    auto* table = new UITableView(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), heightBelowTopBars()),
                                  UITableView::Style::Plain);
    table->setDataSource(this);
    table->setDelegate(this);
    view()->addSubview(table);
    iTableView_ = table;
    uiConfig();
    dataInit();
    // Remembers the face in which the form was opened. Opened for editing, back() closes it;
    // opened read-only and switched to editing later, back() returns to the read-only face.
    isBack = !isEditor;
    table->setSeparatorStyle(UITableView::SeparatorStyle::SingleLine);
    table->setSeparatorInset(QMarginsF());
    table->setLayoutMargins(QMarginsF());
    hideExtraCellLineForTableView(table);
    // The identifiers have to be registered before the reload below, because cellForRowAtIndexPath
    // dequeues by them and casts the result without a null check.
    table->registerNib(QString::fromLatin1(ZQCreatBusiInputCell::kResourceName),
                       QString::fromLatin1(ZQCreatBusiInputCell::kReuseIdentifier));
    table->registerNib(QString::fromLatin1(ZQCreatBusiSwitchCell::kResourceName),
                       QString::fromLatin1(ZQCreatBusiSwitchCell::kReuseIdentifier));
    table->registerNib(QString::fromLatin1(ZQCreatBusiSelectCell::kResourceName),
                       QString::fromLatin1(ZQCreatBusiSelectCell::kReuseIdentifier));
    table->reloadData();
}

void ZQCreatBusiInputViewController::viewWillDisappear(bool animated)
{
    ZQBaseViewController::viewWillDisappear(animated);
    // Ending the editing makes an active field report its text through backText, so the last typed
    // value still reaches the record.
    view()->endEditing(true);
}

void ZQCreatBusiInputViewController::dataInit()
{
    // The rows are laid out for the known stage at once, and applyFetched lays them out again if
    // the fetched deal brings another stage.
    changeArray(iBusinessStage);
    // Without an ID there is nothing to fetch, and uiConfig starts no request either.
    if (ID.isEmpty()) {
        newRecord();
        return;
    }
    // A deal of the server shows nothing of its own until it has come.
    if (!iSaveParamer_)
        iSaveParamer_ = std::make_shared<ZQBusinessIntroGetParamer>();
}

void ZQCreatBusiInputViewController::newRecord()
{
    // The record is filled completely before it replaces iSaveParamer_.
    auto record = std::make_shared<ZQBusinessIntroGetParamer>();
    record->setOwnerID(Colleagues::signedInOwner());
    record->setDiscoverDate(today());
    // A form opened for a given customer starts with it filled in. Just the ID and the name are
    // taken over.
    if (!iCustomerDic.isEmpty()) {
        auto customer = std::make_shared<ZQCustomerRequestModel>();
        customer->setID(iCustomerDic.value(QStringLiteral("ID")).toString());
        customer->setName(iCustomerDic.value(QStringLiteral("Name")).toString());
        record->setAccountID(customer);
    }
    iSaveParamer_ = record;
    // Nothing has to come from the server for a new deal, so it counts as loaded at once.
    loaded_ = true;
}

// Sets up the bar, title and data for the current face. It runs at the start and again when back()
// returns to the read-only face, so it must not rely on being called once.
void ZQCreatBusiInputViewController::uiConfig()
{
    UINavigationItem* item = navigationItem();
    // Both bar buttons are cleared first so that none of the other face's buttons stays behind. In
    // the read-only face the right one returns later, if buildRightBtn allows it.
    item->setLeftBarButtonItem(nullptr);
    item->setRightBarButtonItem(nullptr);
    setTitle(titleForSettings());
    // The bar callbacks can outlive the form, so they hold a guarded pointer.
    QPointer<ZQCreatBusiInputViewController> self(this);
    if (isEditor) {
        requestBusiness();
        setLeftBarItemWithImageName(QStringLiteral("nav_img_1_n"), [self] {
            if (self)
                self->back();
        });
    } else {
        // An existing deal is fetched for editing too, and a new one has no ID to ask for.
        if (!ID.isEmpty())
            requestBusiness();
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
    if (iTableView_)
        iTableView_->reloadData();
}

void ZQCreatBusiInputViewController::requestBusiness()
{
    // Stays false until applyFetched has run, so a failed request or an answer of another type
    // leaves the form not loaded and the earlier record in place.
    loaded_ = false;
    // Each request takes the next number. If request 2 starts while request 1 is under way, the
    // answer to 1 finds fetches_ at 2 and is dropped, together with its attempt to hide the
    // waiting message.
    const quint64 fetch = ++fetches_;
    HudToast::showMessage(QStringLiteral("正在加载数据"), view());
    auto param = std::make_shared<ZQContactGetParamer>();
    param->setID(ID);
    QPointer<ZQCreatBusiInputViewController> self(this);
    ZQContactRequest::getTarnOpportunityGetWithParam(
        param,
        [self, fetch](const QVariant& result) {
            // Only the newest fetch counts (a mode switch asks again).
            if (!self || fetch != self->fetches_)
                return;
            HudToast::hideHUDForView(self->view());
            if (const auto deal = recordCast<ZQBusinessIntroGetParamer>(result))
                self->applyFetched(deal);
        },
        [self, fetch](const std::optional<Error>&) {
            if (self && fetch == self->fetches_)
                HudToast::hideHUDForView(self->view());
        },
        this);
}

// Takes over the fetched deal as the record to edit. If the form was opened to close the deal, the
// stage in iBusinessStage wins over the fetched one; otherwise iBusinessStage follows the deal.
void ZQCreatBusiInputViewController::applyFetched(const std::shared_ptr<ZQBusinessIntroGetParamer>& deal)
{
    iSaveParamer_ = deal;
    loaded_ = true;
    if (!closing()) {
        // A stage that is empty or not a number becomes 0. closing() is asked again below because
        // the stage has just been replaced.
        iBusinessStage = deal->Stage().toInt();
        if (!closing() && isEditor)
            buildRightBtn(iBusinessStage);
        // The fetched stage can add the amount and date rows, so the rows are built again before
        // the reload.
        changeArray(iBusinessStage);
    } else {
        if (!iNotificationTime.isEmpty()) {
            // Only a notice later than the deal's last change may still close it.
            if (ZQDateUntil::isLater(iNotificationTime, deal->ModifiedTime()) && isEditor)
                buildRightBtn(deal->Stage().toInt());
        } else {
            // Without a notice time the final amount starts empty and is entered afresh, whatever
            // the server held.
            deal->setAmount(QStringLiteral(""));
        }
        // Must come after the edit button has been decided above, since that decision reads the
        // stage the server sent.
        deal->setStage(QString::number(iBusinessStage));
        // An end date that the deal already has is kept, and a missing one defaults to the current
        // day.
        if (deal->EndDate().isEmpty())
            deal->setEndDate(today());
    }
    if (iTableView_)
        iTableView_->reloadData();
}

// Decides whether the read-only face offers the edit button. Stage 5 shows it without looking at
// privileges, and for other stages the stored privileges decide, or freshly loaded ones if none
// are stored.
void ZQCreatBusiInputViewController::buildRightBtn(qint64 stage)
{
    if (stage == 5) {
        showEditButton(true);
        return;
    }
    // Missing lists and entries refuse; only "1" grants.
    const std::optional<QVariantList> stored = ObjectActions::storedPrivilegesOf(1, ID);
    // A stored list settles the question at once, even when it refuses, and nothing is loaded.
    if (stored) {
        showEditButton(ObjectActions::granted(stored, 1));
        return;
    }
    // Opened before the deal's detail ever stored its rights (from a notice
    // on a fresh client): the deal's summary tells them. An answer that comes
    // after the form left its read-only face, or after a newer fetch, is
    // only stored.
    QPointer<ZQCreatBusiInputViewController> self(this);
    // The number is read and not raised, so this question belongs to the deal request that led to
    // it. A later requestBusiness makes the answer outdated.
    const quint64 fetch = fetches_;
    ObjectActions::loadPrivileges(1, ID, this, [self, fetch](const std::optional<QVariantList>& privileges) {
        if (self && fetch == self->fetches_ && self->isEditor)
            self->showEditButton(ObjectActions::granted(privileges, 1));
    });
}

void ZQCreatBusiInputViewController::showEditButton(bool allowed)
{
    if (allowed) {
        // The edit button calls the same send() as the bar button of the editing face. Its tag
        // lets the refusal below recognise it.
        ObjectActions::setEditBarButton(this, kEditButtonTag, [this] { send(); });
        return;
    }
    // A refusal takes away only the edit button a cached answer may have put there.
    UIBarButtonItem* item = navigationItem()->rightBarButtonItem();
    // The tag is compared so that another button on the right side, such as the one of the editing
    // face, stays where it is.
    if (item && item->customView() && item->customView()->tag() == kEditButtonTag)
        navigationItem()->setRightBarButtonItem(nullptr);
}

// Builds the icon and title of each row. The position is the row number that
// cellForRowAtIndexPath, storeText, buildDatePick and didSelectRowAtIndexPath test for, so a row
// moved here must be moved there too.
void ZQCreatBusiInputViewController::changeArray(qint64 stage)
{
    dataArray_ = {
        rowEntry("list_img_1", "生意名称（必填）"),
        rowEntry("list_img_2", "客户（必填）"),
        rowEntry("list_img_3", "预计销售金额（必填）"),
        rowEntry("list_img_4", "重要生意"),
        rowEntry("list_img_5", "发现日期（必填）"),
        rowEntry("list_img_116_n", "预计成交日期"),
    };
    // Two more rows take positions 6 and 7. Stage 5 gives 6 + 2 + 3 = 11 rows with the owner in
    // row 8, while a stage other than 5 and 6 gives 9 rows with the owner in row 6.
    if (stage == 5) {
        dataArray_.append(rowEntry("list_img_117_n", "成交金额"));
        dataArray_.append(rowEntry("list_img_118_n", "成交日期"));
    } else if (stage == 6) {
        // The titles differ from stage 5, but the rows fill the same Amount and EndDate fields.
        dataArray_.append(rowEntry("list_img_119_n", "输单金额"));
        dataArray_.append(rowEntry("list_img_120_n", "输单日期"));
    }
    dataArray_.append(rowEntry("list_img_8", "负责人"));
    dataArray_.append(rowEntry("list_img_7", "参与人"));
    dataArray_.append(rowEntry("list_img_6", "生意来源"));
}

// --- Leaving ----------------------------------------------------------------------

void ZQCreatBusiInputViewController::back()
{
    // Open input is finished first, so the keyboard is gone before the question appears or the
    // form closes.
    view()->endEditing(true);
    HudToast::hideHUDForView(view());
    // The read-only face holds no changes that could be lost, so it closes without asking.
    if (isEditor) {
        if (UINavigationController* navigation = navigationController())
            navigation->popViewController(true);
        return;
    }
    QPointer<ZQCreatBusiInputViewController> self(this);
    const QString message = ID.isEmpty() ? QStringLiteral("确定放弃创建生意?") : QStringLiteral("确定放弃编辑生意?");
    ObjectActions::confirmLeaving(this, message, [self] {
        // The form can go away while the question is open or during the delay, so the inner step
        // checks the pointer again.
        Dispatch::after(kFormLeaveMs, self, [self] {
            if (!self)
                return;
            // A form opened for editing closes here. One that was opened read-only has isBack
            // false and goes on to the lines below.
            if (self->isBack) {
                if (UINavigationController* navigation = self->navigationController())
                    navigation->popViewController(true);
                return;
            }
            // Editing entered from the read-only face: back to it, fetched afresh.
            self->isEditor = true;
            // With isEditor set, uiConfig requests the deal again, and the answer replaces the
            // record that holds the abandoned changes.
            self->uiConfig();
        });
    });
    HudToast::hideHUDForView(view());
}

// --- Table ------------------------------------------------------------------------

int ZQCreatBusiInputViewController::numberOfRowsInSection(UITableView*, int) { return int(dataArray_.size()); }

double ZQCreatBusiInputViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

// Chooses among three cell types by row and fills the cell from the record. Cells are reused, so
// the kind, the value and the callbacks are set on each pass, and the callbacks carry the row
// number by value.
UITableViewCell* ZQCreatBusiInputViewController::cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    const int row = indexPath.row;
    const int last = lastInputRow();
    const QStringList entry = dataArray_.value(row);
    const auto& deal = iSaveParamer_;
    const bool viewing = isEditor;
    QPointer<ZQCreatBusiInputViewController> self(this);
    // Common last step for the three cell types. In the read-only face it switches off interaction
    // for the whole cell, which also stops the switch, the text fields and the date button.
    const auto prepare = [&](UITableViewCell* cell) {
        cell->setTag(row);
        cell->setSelectionStyle(UITableViewCell::SelectionStyle::None);
        cell->setUserInteractionEnabled(!viewing);
        return cell;
    };
    // Has to be tested before the input rows, because row 3 also lies below lastInputRow().
    if (row == 3) {
        auto* cell = static_cast<ZQCreatBusiSwitchCell*>(tableView->dequeueReusableCellWithIdentifier(
            QString::fromLatin1(ZQCreatBusiSwitchCell::kReuseIdentifier), indexPath));
        cell->cellForDataSource(entry, deal);
        cell->backSwithcOn = [self](bool on) {
            if (!self || !self->iSaveParamer_)
                return;
            // The record keeps the switch as text, "1" for on and "0" for off.
            self->iSaveParamer_->setIsImportant(QString::number(on ? 1 : 0));
            self->iTableView_->reloadData();
        };
        return prepare(cell);
    }
    if (row <= last) {
        auto* cell = static_cast<ZQCreatBusiInputCell*>(tableView->dequeueReusableCellWithIdentifier(
            QString::fromLatin1(ZQCreatBusiInputCell::kReuseIdentifier), indexPath));
        QString value;
        // Date is the preset kind, so rows 4, 5 and 7 leave it unchanged and the other rows set
        // their own.
        quint64 type = 2;
        switch (row) {
        case 0:
            type = 0;
            value = deal ? deal->Name() : QString();
            break;
        case 1:
            type = 3;
            value = deal && deal->AccountID() ? deal->AccountID()->Name() : QString();
            break;
        case 2:
            type = 1;
            value = deal ? deal->AmountPlan() : QString();
            break;
        case 4:
            value = deal ? deal->DiscoverDate() : QString();
            break;
        case 5:
            value = deal ? deal->ExpectedCloseDate() : QString();
            break;
        // Rows 6 and 7 get here just when lastInputRow() is 7. Otherwise row 6 is the owner row
        // and is handled further down.
        case 6:
            type = 1;
            value = deal ? deal->Amount() : QString();
            break;
        default:
            value = deal ? deal->EndDate() : QString();
            break;
        }
        // The kind must be set before cellForDataSource, which reads it to choose the keyboard,
        // tag, caption and button.
        cell->inputType = type;
        // The row's kind then gives the field its own tag (234, 235 or 0).
        cell->iTextField()->setTag(row);
        cell->cellForDataSource(entry, value);
        // cellForDataSource shows the arrow for a chooser row, so hiding it in the read-only face
        // has to come afterwards.
        if (type == 3)
            cell->isHidden(viewing);
        // Replaced on each fill, because a reused cell would otherwise open the date sheet for its
        // former row.
        cell->backIsShow = [self, row](bool) {
            if (self)
                self->buildDatePick(row);
        };
        cell->backText = [self, row](const QString& text) {
            if (self)
                self->storeText(row, text);
        };
        return prepare(cell);
    }
    auto* cell = static_cast<ZQCreatBusiSelectCell*>(tableView->dequeueReusableCellWithIdentifier(
        QString::fromLatin1(ZQCreatBusiSelectCell::kReuseIdentifier), indexPath));
    // Counts from the first row after the input rows: with last = 5, rows 6, 7 and 8 give 0, 1 and
    // 2, and with last = 7 rows 8, 9 and 10 do.
    cell->iSelectType = quint64(row - last - 1);
    QVariant value;
    if (cell->iSelectType == 0) {
        // The owner is passed as a list with one entry, or an empty list without an owner, so that
        // owner and participants have the same shape.
        QVariantList owner;
        if (deal && deal->OwnerID())
            owner.append(recordVariant(deal->OwnerID()));
        value = owner;
    } else if (cell->iSelectType == 1) {
        value = deal && deal->RelUsers() ? *deal->RelUsers() : QVariantList();
    } else {
        // The source is the row number from the source picker, kept as text.
        value = deal ? deal->Source() : QString();
    }
    cell->cellForDataSource(entry, value);
    cell->isHidden(viewing);
    return prepare(cell);
}

void ZQCreatBusiInputViewController::storeText(int row, const QString& text)
{
    // Takes the trimmed text of a field that has finished editing. The table is not reloaded,
    // since the field already shows this text.
    const auto& deal = iSaveParamer_;
    if (!deal)
        return;
    switch (row) {
    case 0:
        deal->setName(text);
        break;
    case 1:
        if (deal->AccountID())
            deal->AccountID()->setName(text);
        break;
    case 2:
        // Both fields get the same text, so the planned amount and its display form do not drift
        // apart. The text arrives as the field shows it, with its grouping commas.
        deal->setAmountPlan(text);
        deal->setAmountPlanDisplay(text);
        break;
    case 6:
        // Row 6 is an amount just while closing. In the shorter form it is the owner row, and a
        // text must not be stored for it.
        if (closing())
            deal->setAmount(text);
        break;
    default:
        break;
    }
}

// Without highlighting in the read-only face, the arrows do not react to touches there.
bool ZQCreatBusiInputViewController::shouldHighlightRowAtIndexPath(UITableView*, const IndexPath&) { return !isEditor; }

void ZQCreatBusiInputViewController::didHighlightRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    setArrowHighlighted(indexPath, true);
}

void ZQCreatBusiInputViewController::didUnhighlightRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    setArrowHighlighted(indexPath, false);
}

void ZQCreatBusiInputViewController::setArrowHighlighted(const IndexPath& indexPath, bool highlighted)
{
    // The bound is fixed: when closing it also covers the amount and date rows.
    if (indexPath.row <= 5 || !iTableView_)
        return;
    // The table may have no cell for a row that is not on screen. Both casts then give null and
    // nothing happens.
    UITableViewCell* cell = iTableView_->cellForRowAtIndexPath(indexPath);
    if (auto* select = qobject_cast<ZQCreatBusiSelectCell*>(cell))
        select->iArrowIV()->setHighlighted(highlighted);
    else if (auto* input = qobject_cast<ZQCreatBusiInputCell*>(cell))
        input->iArrowIV()->setHighlighted(highlighted);
}

void ZQCreatBusiInputViewController::didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    QPointer<UITableView> table(tableView);
    // Scheduled before the checks below, so the row is also deselected when the tap leads to
    // nothing.
    Dispatch::after(kFormDeselectMs, tableView, [table, indexPath] {
        if (table)
            table->deselectRowAtIndexPath(indexPath, true);
    });
    // Stores the text of an active field before a chooser opens and the table is reloaded from the
    // record.
    view()->endEditing(true);
    if (isEditor || !iSaveParamer_)
        return;
    const int row = indexPath.row;
    const int last = lastInputRow();
    // Without an owner nobody is locked, and the owner picker starts empty.
    QList<RecordPtr> owner;
    if (iSaveParamer_->OwnerID())
        owner.append(iSaveParamer_->OwnerID());
    // Row 1 is fixed, while the three chooser rows are counted from the last input row, which
    // moves from 5 to 7 when closing.
    if (row == 1) {
        chooseCustomer();
    } else if (row == last + 1) {
        // The current owner is handed over twice, as the locked person and as the one already
        // chosen.
        gotoCompanyContactSingleSelect(true, owner, owner);
    } else if (row == last + 2) {
        QList<RecordPtr> chosen;
        // The participants are copied into a list of the general record type that the picker
        // takes. The owner stays locked next to them.
        for (const auto& person : Colleagues::peopleOf(iSaveParamer_->RelUsers()))
            chosen.append(person);
        gotoCompanyContactSingleSelect(false, owner, chosen);
    } else if (row == last + 3) {
        chooseSource();
    }
}

// --- Choosers ---------------------------------------------------------------------

void ZQCreatBusiInputViewController::chooseCustomer()
{
    QPointer<ZQCreatBusiInputViewController> self(this);
    ZQCreatBusinessViewController::pushOn(navigationController(), 0, QString(),
                                          [self](const std::shared_ptr<ZQCustomerRequestModel>& customer) {
                                              // The picker can answer after the form is gone. An
                                              // answer without a customer leaves the present one
                                              // in place.
                                              if (!self || !self->iSaveParamer_ || !customer)
                                                  return;
                                              // Replaces the whole customer record, so the ID and
                                              // the name change together.
                                              self->iSaveParamer_->setAccountID(customer);
                                              self->iTableView_->reloadData();
                                          });
}

void ZQCreatBusiInputViewController::chooseSource()
{
    QPointer<ZQCreatBusiInputViewController> self(this);
    // The picker finds its marked row by text, so the stored number is first turned into its text.
    // iSaveParamer_ must be set here, which didSelectRowAtIndexPath has checked.
    ZQChoiseEntyTypeViewController::pushOn(navigationController(), 0,
                                           ZQSelectUntil::changeSource(iSaveParamer_->Source().toInt()),
                                           [self](const QString&, int rowNumber, const QString&) {
                                               if (!self || !self->iSaveParamer_)
                                                   return;
                                               // The row number is stored and the code is ignored,
                                               // as it is "1001" for every source. Picking "客户介绍",
                                               // the third row, stores "3".
                                               self->iSaveParamer_->setSource(QString::number(rowNumber));
                                               self->iTableView_->reloadData();
                                           });
}

void ZQCreatBusiInputViewController::gotoCompanyContactSingleSelect(bool single, const QList<RecordPtr>& cannotReSelectUsers,
                                                                    const QList<RecordPtr>& selectedUsers)
{
    // The picker's answer arrives later, so the form is held by a guarded pointer, and the single
    // flag travels along to tell an owner choice from a participant choice.
    QPointer<ZQCreatBusiInputViewController> self(this);
    PickerRoutes::chooseColleagues(navigationController(), {.single = single, .locked = cannotReSelectUsers, .preselected = selectedUsers}, this,
                          [self, single](const PickerRoutes::People& chosen) {
                              if (self)
                                  self->chooseColleagues(single, chosen);
                          });
}

void ZQCreatBusiInputViewController::chooseColleagues(bool single, const QList<std::shared_ptr<ZQContactModel>>& chosen)
{
    // The picker is dealt with before the record is checked, so this step happens even if there is
    // no record to change.
    PickerRoutes::backToColleaguePicker(navigationController(), chosen, single);
    if (!iSaveParamer_)
        return;
    // The single-choice picker closes itself after its callback.
    Colleagues::applyChoice(*iSaveParamer_, single, chosen);
    // Shows the new owner or participants, which the cells read from the record.
    iTableView_->reloadData();
}

// --- Dates ------------------------------------------------------------------------

void ZQCreatBusiInputViewController::buildDatePick(int row)
{
    // Puts the keyboard away and stores any open text before the date sheet appears.
    view()->endEditing(true);
    // The discovery date cannot lie ahead.
    const QDateTime latest = row == 4 ? QDateTime::currentDateTime() : QDateTime();
    QPointer<ZQCreatBusiInputViewController> self(this);
    iDatePick_.show(this, latest, [self, row](const QString& text) {
        if (!self || text.isEmpty() || !self->iSaveParamer_)
            return;
        // The sheet gives the day in its own format, so the text is parsed with that format and
        // written again as yyyy-MM-dd. Text that does not parse leaves the record unchanged.
        const QDate date = QDate::fromString(text, QString::fromLatin1(ZQDatePick::kDateFormat));
        if (!date.isValid())
            return;
        const QString day = date.toString(kDayFormat);
        // These are the three date rows of the form. Row 7 is a date row just while closing, when
        // it holds the end date.
        if (row == 4)
            self->iSaveParamer_->setDiscoverDate(day);
        else if (row == 5)
            self->iSaveParamer_->setExpectedCloseDate(day);
        else if (row == 7)
            self->iSaveParamer_->setEndDate(day);
        self->iTableView_->reloadData();
    });
}

// One date sheet object serves all date rows, so this closes it whichever row opened it.
void ZQCreatBusiInputViewController::removeDatePic() { iDatePick_.close(); }
