/*
 * Lists the sub-departments and people of one department and turns a tap into one choice for the
 * opener. Each refresh sends param_ and stores the reply in result_, from which the table methods
 * read their sections and rows. A person is handed over at once, while a department either opens a
 * deeper picker or asks through a sheet whether its subordinates count. Deeper pickers forward
 * their choice, so the opener's block is called from the first picker on the navigation stack. An
 * optional title menu switches between the department's own contents and its siblings, then
 * requests again. param_ must exist before a request and chooseSub_ before a tap, which
 * viewDidLoad arranges.
 */
#include "pickers/ZQSDeptContactViewController.h"

#include "kits/cells/CRMUserCell.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "pickers/ZQSDeptCell.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "shell/ZQNothingView.h"
#include "shell/ZQTitleButton.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIActionSheet.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQSDeptContactViewController::kResourceName),
                                                         [] { return new ZQSDeptContactViewController; });

const QString kDeptCellId = QString::fromLatin1(ZQSDeptCell::kResourceName);
const QString kUserCellId = QString::fromLatin1(CRMUserCell::kResourceName);
const QString kMyDepartment = QStringLiteral("我的部门");
const QString kChooseDepartment = QStringLiteral("选择部门");
constexpr qint64 kMyDepartmentRow = 0;
constexpr qint64 kSiblingRow = 1;
constexpr double kTitleFontSize = 17;
// Marks a department row's select control as already wired to this picker.
const char* const kWiredProperty = "scopePickerWired";

} // namespace

ZQSDeptContactViewController::ZQSDeptContactViewController(QObject* parent) : ZQSelectListViewController(parent) {}

ZQSDeptContactViewController::~ZQSDeptContactViewController()
{
    // The drop-down's controller is kept after its view closes, so the last one is disposed of
    // here. Deletion is deferred to the event loop, and the pointer is null if the controller has
    // already gone.
    if (typeChooseController_)
        typeChooseController_->deleteLater();
}

QString ZQSDeptContactViewController::deptID() const { return param_ ? param_->deptID() : QString(); }

void ZQSDeptContactViewController::setDeptID(const QString& deptID)
{
    // The parameters are created on demand, so an opener can set the department before the view
    // loads.
    if (!param_)
        param_ = std::make_shared<ZQDeptParamModel>();
    param_->setDeptID(deptID);
    // The title uses the sibling mode as it is at this moment, so setShowSiblingsDept has to be
    // called first; changing the mode later does not retitle. "0" outside the sibling mode gives
    // "我的部门", and "0" within it gives "选择部门".
    navigationItem()->setTitle(deptID == QLatin1String("0") && !showSiblingsDept_ ? kMyDepartment : kChooseDepartment);
}

void ZQSDeptContactViewController::initData()
{
    // Runs from the base class's viewDidLoad. The base clears its own row array, but this picker's
    // rows live in result_, which starts with two empty lists so that the table has no sections
    // before the first reply.
    ZQSelectListViewController::initData();
    chooseSub_ = std::make_shared<ZQFrontPageParamSubModel>();
    result_ = std::make_shared<ZQDeptContactResultModel>();
    result_->setDepts(std::make_shared<QVariantList>());
    result_->setUsers(std::make_shared<QVariantList>());
}

void ZQSDeptContactViewController::viewDidLoad()
{
    // requestDeptContact writes through param_ without a check, so a picker opened without a
    // department falls back to "0" before anything can ask for data.
    if (!param_)
        setDeptID(QStringLiteral("0"));
    ZQSelectListViewController::viewDidLoad();
    tableView()->registerNib(kDeptCellId, kDeptCellId);
    // One strip per picker, built once with the opener's selection.
    if (!iTableFooterView())
        buildSelectFooter();
    if (showChangeNavTitle_)
        addChangeTitle();
    setupHeaderRefresh(true, false);
}

void ZQSDeptContactViewController::headerRefreshing() { requestDeptContact(); }

void ZQSDeptContactViewController::requestDeptContact()
{
    if (notShowDeptContact_)
        param_->setOnlyDepts(QStringLiteral("1"));
    // The reply can arrive after the picker has closed, so both handlers hold it weakly and do
    // nothing once it is gone.
    QPointer<ZQSDeptContactViewController> self(this);
    auto success = [self](const QVariant& reply) {
        if (!self)
            return;
        const auto received = recordCast<ZQDeptContactResultModel>(reply);
        // A reply that does not cast to the result type leaves the previous rows in place, yet the
        // refresh is still ended below. A list missing from a valid reply becomes an empty one.
        if (received) {
            if (!received->depts())
                received->setDepts(std::make_shared<QVariantList>());
            if (!received->users())
                received->setUsers(std::make_shared<QVariantList>());
            self->result_ = received;
        }
        const bool empty = !self->haveDept() && !self->haveUsers();
        self->tableView()->setBackgroundView(empty ? self->nothingView() : nullptr);
        // The reply brings fresh records, so the marks of people already chosen or locked are put
        // back before the refresh ends. People in neither list keep the state they came with.
        for (const QVariant& user : self->users())
            self->setSelectedUser(variantRecord(user), true);
        self->endRefresh();
    };
    auto failure = [self](const std::optional<Error>&) {
        if (self)
            self->endRefresh();
    };
    // Both requests send the same parameters and share the handlers; the mode alone decides which
    // of them is made.
    if (showSiblingsDept_)
        ZQCRMTool::getSiblingDeptsByDeptID(param_, success, failure, this);
    else
        ZQCRMTool::getSubUsersAndDeptsByDeptID(param_, success, failure, this);
}

QVariantList ZQSDeptContactViewController::depts() const
{
    return result_ && result_->depts() ? *result_->depts() : QVariantList();
}

QVariantList ZQSDeptContactViewController::users() const
{
    return result_ && result_->users() ? *result_->users() : QVariantList();
}

bool ZQSDeptContactViewController::haveDept() const { return !depts().isEmpty(); }

bool ZQSDeptContactViewController::haveUsers() const { return !users().isEmpty(); }

// Sections exist only for lists that have rows, so section 0 changes meaning. With 2 departments
// and 3 people, section 0 holds the departments and section 1 the people; with no departments,
// section 0 holds the people.
bool ZQSDeptContactViewController::isDeptSection(int section) const { return section == 0 && haveDept(); }

int ZQSDeptContactViewController::numberOfSectionsInTableView(UITableView*)
{
    return (haveDept() ? 1 : 0) + (haveUsers() ? 1 : 0);
}

int ZQSDeptContactViewController::numberOfRowsInSection(UITableView*, int section)
{
    // Any section that is not the department one is taken as people, which matches the count given
    // by numberOfSectionsInTableView.
    return static_cast<int>(isDeptSection(section) ? depts().size() : users().size());
}

double ZQSDeptContactViewController::heightForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    return isDeptSection(indexPath.section) ? ZQSDeptCell::kRowHeight : CRMUserCell::kRowHeight;
}

UITableViewCell* ZQSDeptContactViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    if (!isDeptSection(indexPath.section)) {
        auto* cell = qobject_cast<CRMUserCell*>(table->dequeueReusableCellWithIdentifier(kUserCellId));
        if (!cell)
            cell = new CRMUserCell;
        cell->isMetingCall = isMetingCall();
        cell->configureWithCompanyContact(getCellModelForIndexPath(indexPath), cannotReSelectUsers());
        return cell;
    }
    auto* cell = qobject_cast<ZQSDeptCell*>(table->dequeueReusableCellWithIdentifier(kDeptCellId));
    if (!cell)
        cell = new ZQSDeptCell;
    cell->setModel(recordCast<ZQDeptModel>(depts().value(indexPath.row)));
    UIButton* select = cell->selectButton();
    // A reused cell may now serve another row, so the tag is refreshed on every pass. The handler
    // reads it at tap time instead of capturing a row that would go stale.
    select->setTag(indexPath.row);
    // Reused cells keep their targets, so wiring one again would open the sheet more than once per
    // tap. This target comes on top of the cell's own, which toggles the mark.
    if (!select->property(kWiredProperty).toBool()) {
        select->setProperty(kWiredProperty, true);
        QPointer<ZQSDeptContactViewController> self(this);
        select->addTarget(
            this,
            [self](UIControl* sender) {
                if (self)
                    self->selectDept(sender->tag());
            },
            UIControl::TouchUpInside);
    }
    return cell;
}

RecordPtr ZQSDeptContactViewController::getCellModelForIndexPath(const IndexPath& indexPath)
{
    return variantRecord(users().value(indexPath.row));
}

void ZQSDeptContactViewController::replaceModel(const RecordPtr& model, const IndexPath& indexPath)
{
    // Writes through the shared list inside result_; users() returns a copy, so a change made
    // there would be lost. An index out of range is ignored.
    const ListPtr list = result_ ? result_->users() : ListPtr();
    if (list && indexPath.row >= 0 && indexPath.row < list->size())
        (*list)[indexPath.row] = recordVariant(model);
}

void ZQSDeptContactViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    // Choosing a person runs the opener's block, which may destroy this picker and its table, so
    // the row is deselected only if the picker survived.
    QPointer<ZQSDeptContactViewController> self(this);
    setChooseSub(indexPath);
    if (self)
        table->deselectRowAtIndexPath(indexPath, true);
}

void ZQSDeptContactViewController::setChooseSub(const IndexPath& indexPath)
{
    if (isDeptSection(indexPath.section))
        selectDeptFoIndex(indexPath.row);
    else
        selectContactForIndex(indexPath.row);
}

void ZQSDeptContactViewController::selectDeptFoIndex(int row)
{
    const auto dept = recordCast<ZQDeptModel>(depts().value(row));
    if (!dept)
        return;
    // In the sibling mode a row tap chooses the department instead of opening it. The row is
    // marked at once, and the sheet either completes the choice or takes the mark off again.
    if (showSiblingsDept_) {
        chooseSub_->setID(dept->ID());
        chooseSub_->setName(dept->Name());
        dept->setIsSelected(true);
        tableView()->reloadData();
        containPartmentsOrNot(dept);
        return;
    }
    auto* deeper = new ZQSDeptContactViewController;
    deeper->setShowSiblingsDept(false);
    // The sibling mode is set before this call because setDeptID reads it for the title.
    deeper->setDeptID(dept->ID());
    // The limits and the current selection go along, so every deeper level follows the same
    // choosing rules.
    deeper->setNotShowDeptContact(notShowDeptContact_);
    deeper->setCannotSelectContact(cannotSelectContact_);
    deeper->setAmountLimit(amountLimit());
    deeper->setIsSingleSelect(isSingleSelect());
    deeper->setCannotReSelectUsers(cannotReSelectUsers());
    deeper->setSelectedUsers(selectedUsers());
    // Has to follow setDeptID, which writes its own title; the department's name then replaces it.
    deeper->navigationItem()->setTitle(dept->Name());
    setSelectUsersBlockForViewController(deeper);
    if (navigationController())
        navigationController()->pushViewController(deeper, true);
    else
        delete deeper;
}

void ZQSDeptContactViewController::selectContactForIndex(int row)
{
    // Only people are blocked; departments can still be opened and chosen.
    if (cannotSelectContact_)
        return;
    const auto person = recordCast<ZQContactModel>(users().value(row));
    if (!person)
        return;
    // The same choice record is filled again for each choice, so whoever keeps the pointer sees
    // later choices overwrite it.
    chooseSub_->setID(person->ID());
    chooseSub_->setType(QStringLiteral("1"));
    chooseSub_->setName(person->Name());
    chooseSub_->setAvatarUrl(person->Avatar());
    person->setIsSelected(!person->isSelected());
    // The block may take this picker off the stack; the copy outlives it.
    const SelectSubBlock block = selectSubBlock_;
    // On a deeper picker the block is the forwarder from setSelectUsersBlockForViewController,
    // which returns the stack to the first picker. On the first picker it is the opener's own
    // block and nothing is popped here.
    const auto choice = chooseSub_;
    if (block)
        block(choice);
}

void ZQSDeptContactViewController::selectDept(int row)
{
    // The row comes from a button's tag; if it no longer matches a department in the current
    // reply, no sheet is shown.
    if (const auto dept = recordCast<ZQDeptModel>(depts().value(row)))
        containPartmentsOrNot(dept);
}

void ZQSDeptContactViewController::containPartmentsOrNot(const std::shared_ptr<ZQDeptModel>& dept)
{
    QPointer<ZQSDeptContactViewController> self(this);
    // The handler holds the department itself, not its row, so a refresh while the sheet is open
    // cannot switch the choice to another department.
    UIActionSheet::showInView(view(), QString(), QStringLiteral("取消"), QString(),
                              {QStringLiteral("包含下属部门"), QStringLiteral("不包含下属部门")},
                              [self, dept](int buttonIndex) {
                                  if (!self)
                                      return;
                                  const auto choice = self->chooseSub_;
                                  choice->setID(dept->ID());
                                  choice->setName(dept->Name());
                                  // The record is reused and may still carry the picture of a
                                  // person chosen earlier.
                                  choice->setAvatarUrl(QString());
                                  // Any index other than the two options, such as a cancel,
                                  // delivers nothing and takes the department's mark off.
                                  if (buttonIndex != 0 && buttonIndex != 1) {
                                      dept->setIsSelected(false);
                                      self->tableView()->reloadData();
                                      return;
                                  }
                                  // Button 0 includes the subordinate departments and gives type
                                  // "3"; button 1 leaves them out and gives "2".
                                  choice->setType(buttonIndex == 0 ? QStringLiteral("3") : QStringLiteral("2"));
                                  self->deliverToFirstPicker(choice);
                              });
}

void ZQSDeptContactViewController::chooseSub(const std::shared_ptr<ZQFrontPageParamSubModel>& choice)
{
    deliverToFirstPicker(choice);
}

void ZQSDeptContactViewController::deliverToFirstPicker(const std::shared_ptr<ZQFrontPageParamSubModel>& choice)
{
    // Searches from the bottom of the stack. With an opener below pickers A, B and C, a choice
    // made in C finds A, pops B and C, and runs A's block. Outside a navigation stack this picker
    // is its own first.
    ZQSDeptContactViewController* first = this;
    UINavigationController* navigation = navigationController();
    if (navigation) {
        for (UIViewController* screen : navigation->viewControllers())
            if (auto* picker = qobject_cast<ZQSDeptContactViewController*>(screen)) {
                first = picker;
                break;
            }
    }
    // Copied before the pop: the pickers above the first go with it.
    const SelectSubBlock block = first->selectSubBlock_;
    // Popping comes before the block, so the opener finds the first picker on top. This picker may
    // be among those removed, so only local values are used afterwards.
    if (navigation && navigation->topViewController() != first)
        navigation->popToViewController(first, false);
    if (block)
        block(choice);
}

void ZQSDeptContactViewController::setSelectUsersBlockForViewController(ZQSDeptContactViewController* deeper)
{
    if (!deeper)
        return;
    // The deeper picker stores this block, so it refers to its giver weakly. The giver looks up
    // the first picker itself, which makes one hop enough however deep the choice was made.
    QPointer<ZQSDeptContactViewController> giver(this);
    deeper->setSelectSubBlock([giver](const std::shared_ptr<ZQFrontPageParamSubModel>& choice) {
        if (giver)
            giver->deliverToFirstPicker(choice);
    });
}

void ZQSDeptContactViewController::buildSelectFooter()
{
    // The base class places the bar at the bottom of the visible area; the lines below then move
    // it to fit the selection.
    ZQSelectListViewController::buildSelectFooter();
    UIView* bar = iTableFooterView();
    if (!bar)
        return;
    // The bar shows only while the opener handed in a selection; otherwise
    // the table takes the whole height and the bar lies below it.
    const double full = heightBelowTopBars();
    const bool shown = !selectedUsers().isEmpty();
    // With a selection the table gives up kFooterHeight and the bar starts where the table ends.
    // Without one the bar starts at the full height, just out of sight. Only the table's height
    // and the bar's top change.
    const double tableHeight = shown ? full - kFooterHeight : full;
    QRectF tableFrame = tableView()->frame();
    tableFrame.setHeight(tableHeight);
    tableView()->setFrame(tableFrame);
    QRectF barFrame = bar->frame();
    barFrame.moveTop(tableHeight);
    bar->setFrame(barFrame);
}

void ZQSDeptContactViewController::submitChoose(UIControl*)
{
    // Without a block the button does nothing and the picker stays open.
    const SelectUsersBlock block = selectUsersBlock();
    if (!block)
        return;
    // The block and the users are copied first because popping may destroy this picker. Unlike a
    // single choice in the base class, the pop comes before the block here.
    const QList<RecordPtr> users = selectedUsers();
    if (navigationController())
        navigationController()->popViewController(true);
    block(users);
}

// --- The scope menu ---------------------------------------------------------------

ZQTitleButton* ZQSDeptContactViewController::titleButton() const { return titleButton_.data(); }

void ZQSDeptContactViewController::addChangeTitle()
{
    auto* button = new ZQTitleButton;
    button->titleLabel()->setFont(Style::boldSystemFont(kTitleFontSize));
    button->setTitleColor(Style::titleColor(), UIControl::StateNormal);
    button->setDropDownArrows();
    button->setTitle(kMyDepartment, UIControl::StateNormal);
    QPointer<ZQSDeptContactViewController> self(this);
    button->addTarget(
        this,
        [self] {
            if (self)
                self->popTypeView();
        },
        UIControl::TouchUpInside);
    titleButton_ = button;
    navigationItem()->setTitleView(button);
}

bool ZQSDeptContactViewController::isTypeChooseOpen() const
{
    // Closing detaches only the menu's view and keeps its controller, so being open means that the
    // view still has a parent, not that a controller exists.
    return typeChooseController_ && typeChooseController_->isViewLoaded() &&
           typeChooseController_->viewIfLoaded()->superview() != nullptr;
}

void ZQSDeptContactViewController::popTypeView()
{
    if (!titleButton_)
        return;
    // Flipped on opening and again on closing by the same button, so the two taps cancel out.
    titleButton_->setSelected(!titleButton_->isSelected());
    if (isTypeChooseOpen()) {
        closeTypeView();
        return;
    }
    // A menu closed earlier has left its controller behind; it is released before a new one takes
    // its place.
    if (UIViewController* old = typeChooseController_.data()) {
        old->removeFromParentViewController();
        old->deleteLater();
    }
    const QPointer<ZQSDeptContactViewController> self(this);
    typeChooseController_ = CrmRoutes::showTypeChooser(this, ScopeMenuKind::Departments, titleButton_->currentTitle(),
                                                       [self](qint64 row, const QString& title) {
                                                           if (self)
                                                               self->menu(row, title);
                                                       });
}

void ZQSDeptContactViewController::closeTypeView()
{
    if (typeChooseController_)
        if (UIView* menuView = typeChooseController_->viewIfLoaded())
            menuView->removeFromSuperview();
}

void ZQSDeptContactViewController::menu(qint64 didSelectedRowAtIndex, const QString& title)
{
    if (!titleButton_)
        return;
    // Picking the scope already shown only closes the menu, without a new request.
    if (title == titleButton_->currentTitle()) {
        closeTypeView();
        return;
    }
    titleButton_->setSelected(!titleButton_->isSelected());
    titleButton_->setTitle(title, UIControl::StateNormal);
    closeTypeView();
    // The mode also decides what a department tap does: choose in the sibling mode, open
    // otherwise. A row other than these two keeps the current mode but still requests again.
    if (didSelectedRowAtIndex == kSiblingRow)
        showSiblingsDept_ = true;
    else if (didSelectedRowAtIndex == kMyDepartmentRow)
        showSiblingsDept_ = false;
    requestDeptContact();
}
