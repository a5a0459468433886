/*
 * Browses a department tree one level at a time. The department asked for is held in param_ and
 * the last usable reply in result_, from which the table methods read through depts() and users().
 * Opening a sub-department pushes another instance of this class, so the depth of the tree becomes
 * the depth of the navigation stack. Going back copies the selection one screen down, while
 * submitting unwinds to the address book. The id has to be set before the view loads, or the
 * browser starts at the top department.
 */
#include "pickers/ZQDeptContactViewController.h"

#include "kits/cells/CRMUserCell.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "pickers/ZQCompanyContactListController.h"
#include "pickers/ZQDeptCell.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "shell/ZQNothingView.h"
#include "ui/ResourceRegistry.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQDeptContactViewController::kResourceName),
                                                         [] { return new ZQDeptContactViewController; });

const QString kDeptCellId = QString::fromLatin1(ZQDeptCell::kResourceName);
const QString kTopDept = QStringLiteral("0");

} // namespace

ZQDeptContactViewController::ZQDeptContactViewController(QObject* parent) : ZQSelectListViewController(parent) {}

ZQDeptContactViewController::~ZQDeptContactViewController() = default;

QString ZQDeptContactViewController::deptID() const { return param_ ? param_->deptID() : QString(); }

// The parameter object is made on first use, so its absence in viewDidLoad means that the opener
// gave no id.
void ZQDeptContactViewController::setDeptID(const QString& deptID)
{
    if (!param_)
        param_ = std::make_shared<ZQDeptParamModel>();
    param_->setDeptID(deptID);
    if (deptID == kTopDept)
        navigationItem()->setTitle(QStringLiteral("部门"));
}

// Hands out a copy, empty when there is no result or no list, so callers need no null checks.
// Changing the copy does not change the rows.
QVariantList ZQDeptContactViewController::depts() const
{
    return result_ && result_->depts() ? *result_->depts() : QVariantList();
}

QVariantList ZQDeptContactViewController::users() const
{
    return result_ && result_->users() ? *result_->users() : QVariantList();
}

void ZQDeptContactViewController::initData()
{
    ZQSelectListViewController::initData();
    // Starting from two empty lists gives the table one section without rows until a reply
    // arrives.
    result_ = std::make_shared<ZQDeptContactResultModel>();
    result_->setDepts(std::make_shared<QVariantList>());
    result_->setUsers(std::make_shared<QVariantList>());
}

void ZQDeptContactViewController::viewDidLoad()
{
    // Comes first because requestDeptContact passes param_ on as it is, and a refresh needs an id
    // to ask for.
    if (!param_)
        setDeptID(kTopDept);
    ZQSelectListViewController::viewDidLoad();
    QPointer<ZQDeptContactViewController> self(this);
    // The action holds a guarded pointer instead of the bare one, so it does nothing once the
    // screen is gone.
    setLeftBarItemWithImageName(QStringLiteral("nav_img_1_n"), QStringLiteral("nav_img_1_h"), [self] {
        if (self)
            self->clickBack();
    });
    tableView()->registerNib(kDeptCellId, kDeptCellId);
    setupHeaderRefresh(true, false);
}

void ZQDeptContactViewController::viewWillAppear(bool animated)
{
    ZQSelectListViewController::viewWillAppear(animated);
    if (!isViewLoaded())
        return;
    // Back from a deeper browser the selection may have changed below.
    markChosen(users());
    if (isForSelect())
        buildScrollViewSubView();
    tableView()->reloadData();
}

void ZQDeptContactViewController::viewWillDisappear(bool animated)
{
    ZQSelectListViewController::viewWillDisappear(animated);
    if (isForSelect())
        buildSelectFooter();
    else
        fitTable(false);
}

// --- Loading ----------------------------------------------------------------------

void ZQDeptContactViewController::headerRefreshing() { requestDeptContact(); }

void ZQDeptContactViewController::requestDeptContact()
{
    QPointer<ZQDeptContactViewController> self(this);
    ZQCRMTool::getUsersAndSubDeptsByDeptID(
        param_,
        [self](const QVariant& reply) {
            if (!self)
                return;
            // A reply of another type leaves result_ alone, and the steps below then run on the
            // previous rows. Null lists are replaced by empty ones before the result is taken
            // over.
            if (const auto received = recordCast<ZQDeptContactResultModel>(reply)) {
                if (!received->depts())
                    received->setDepts(std::make_shared<QVariantList>());
                if (!received->users())
                    received->setUsers(std::make_shared<QVariantList>());
                self->result_ = received;
            }
            const bool empty = self->depts().isEmpty() && self->users().isEmpty();
            // The placeholder needs both lists empty: a department with sub-departments but no
            // colleagues still shows its rows. Passing null takes the placeholder away again after
            // a later reply with content.
            self->tableView()->setBackgroundView(empty ? self->nothingView() : nullptr);
            // Runs after result_ is replaced, so it handles the records of the new reply and not
            // those of the former one.
            for (const QVariant& user : self->users())
                self->setSelectedUser(variantRecord(user), true);
            self->endRefresh();
        },
        [self](const std::optional<Error>&) {
            // The request path has shown the error; the rows stay.
            if (self)
                self->endRefresh();
        },
        this);
}

// --- Table ------------------------------------------------------------------------

bool ZQDeptContactViewController::isDeptSection(int section) const { return section == 0 && !depts().isEmpty(); }

// With 3 sub-departments and 5 colleagues, section 0 has 3 rows and section 1 has 5. Without
// sub-departments the 5 colleagues move up to section 0, so a section number means nothing until
// isDeptSection has been asked.
int ZQDeptContactViewController::numberOfSectionsInTableView(UITableView*) { return depts().isEmpty() ? 1 : 2; }

int ZQDeptContactViewController::numberOfRowsInSection(UITableView*, int section)
{
    return static_cast<int>(isDeptSection(section) ? depts().size() : users().size());
}

double ZQDeptContactViewController::heightForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    return isDeptSection(indexPath.section) ? ZQDeptCell::kRowHeight : CRMUserCell::kRowHeight;
}

UITableViewCell* ZQDeptContactViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    if (!isDeptSection(indexPath.section))
        return userCell(table, getCellModelForIndexPath(indexPath));
    auto* cell = qobject_cast<ZQDeptCell*>(table->dequeueReusableCellWithIdentifier(kDeptCellId));
    // Covers both a failed dequeue and a cell of another class, since the cast gives null for
    // either.
    if (!cell)
        cell = new ZQDeptCell;
    cell->setModel(recordCast<ZQDeptModel>(depts().value(indexPath.row)));
    return cell;
}

// Looks at the row only, so callers must rule out the department section first. A row out of range
// yields an invalid variant instead of reading past the list.
RecordPtr ZQDeptContactViewController::getCellModelForIndexPath(const IndexPath& indexPath)
{
    return variantRecord(users().value(indexPath.row));
}

void ZQDeptContactViewController::replaceModel(const RecordPtr& model, const IndexPath& indexPath)
{
    // Goes to the shared list itself, because users() returns a copy and a write to that would be
    // lost. Rows outside the list are ignored.
    const ListPtr list = result_ ? result_->users() : ListPtr();
    if (list && indexPath.row >= 0 && indexPath.row < list->size())
        (*list)[indexPath.row] = recordVariant(model);
}

void ZQDeptContactViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    // The department test comes before the mode test, so that a department row opens in choosing
    // mode too and is not taken for a colleague of the same row number.
    if (isDeptSection(indexPath.section))
        openDept(indexPath.row);
    else if (!isForSelect())
        openProfile(getCellModelForIndexPath(indexPath));
    else
        chooseUserAt(indexPath);
}

void ZQDeptContactViewController::openDept(int row)
{
    const auto dept = recordCast<ZQDeptModel>(depts().value(row));
    if (!dept || !navigationController())
        return;
    auto* deeper = new ZQDeptContactViewController;
    // The id goes in before the push, since viewDidLoad would otherwise fall back to the top
    // department. It also precedes the title below, because setDeptID sets a title of its own for
    // the top id.
    deeper->setDeptID(dept->ID());
    passChoosingTo(deeper);
    deeper->setIsMetingCall(isMetingCall());
    deeper->navigationItem()->setTitle(dept->Name());
    // The same block is passed down level by level, so a single choice at any depth calls the
    // block the first browser was given.
    deeper->setSelectUsersBlock(selectUsersBlock());
    navigationController()->pushViewController(deeper, true);
}

void ZQDeptContactViewController::deliverSingleChoice(const RecordPtr& user)
{
    // The block pops this browser; the copy outlives it.
    const SelectUsersBlock block = selectUsersBlock();
    if (block)
        block({user});
}

// --- Back and submit --------------------------------------------------------------

void ZQDeptContactViewController::clickBack()
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    const QList<UIViewController*> stack = navigation->viewControllers();
    const qsizetype at = stack.indexOf(this);
    // An index of 0 means nothing lies below, and -1 means this browser is not on the stack;
    // neither leaves a screen to return to. In a stack of address book, A and B, B has index 2 and
    // hands its selection to A.
    if (at <= 0)
        return;
    UIViewController* below = stack.at(at - 1);
    // The selection is handed over before the pop, so a browser below already has it when
    // viewWillAppear marks its rows. A screen that is no picker is simply shown.
    if (auto* picker = qobject_cast<ZQSelectListViewController*>(below))
        picker->setSelectedUsers(selectedUsers());
    navigation->popToViewController(below, true);
}

void ZQDeptContactViewController::submitChoose(UIControl*)
{
    UINavigationController* navigation = navigationController();
    // This browser's own block serves only as a condition here; the one called at the end belongs
    // to the address book.
    if (!selectUsersBlock() || !navigation)
        return;
    ZQCompanyContactListController* book = nullptr;
    // The search runs from the bottom of the stack and stops at the first address book. If there
    // is none, book stays null and the submit ends without a pop or a call.
    for (UIViewController* screen : navigation->viewControllers())
        if ((book = qobject_cast<ZQCompanyContactListController*>(screen)))
            break;
    if (!book)
        return;
    // Copied before the pop, which takes this browser away.
    const SelectUsersBlock block = book->selectUsersBlock();
    const QList<RecordPtr> users = selectedUsers();
    navigation->popToViewController(book, true);
    if (block)
        block(users);
}

// --- Strip ------------------------------------------------------------------------

void ZQDeptContactViewController::fitTable(bool withStrip)
{
    // Only the height changes; the table keeps its position and width.
    QRectF frame = tableView()->frame();
    frame.setHeight(heightBelowTopBars() - (withStrip ? kFooterHeight : 0));
    tableView()->setFrame(frame);
}

void ZQDeptContactViewController::buildSelectFooter()
{
    // The table is shortened by kFooterHeight before the base builds the strip, so the last rows
    // do not end up behind it.
    fitTable(true);
    ZQSelectListViewController::buildSelectFooter();
}
