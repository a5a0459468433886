/*
 * Drives the way from the address book to the discussion groups and on to a group's members. The
 * steps build on each other: openBook() pushes the book, openGroups() taps an entry on it, and
 * openMembers() needs the group list on top. Each step notes how many requests its path has had,
 * acts, and waits for one more, returning null when the screen or the request does not come. What
 * the book hands back collects in results.
 */
#include "DiscussionPickerTest.h"

#include "DiscussionTiles.h"
#include "ScreenDriverTables.h"
#include "pickers/ZQCompanyContactListController.h"
#include "pickers/ZQDiscussionListController.h"
#include "pickers/ZQDiscussionUserListController.h"
#include "records/ZQCustomerModel.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScrollView.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

void DiscussionPickerTest::SetUp()
{
    CrmAppTest::SetUp();
    QList<CrmModel::Colleague> colleagues;
    // Twelve people are three more than the nine that the selection limit allows, so a test can go
    // past it.
    for (int i = 1; i <= 12; ++i) {
        CrmModel::Colleague c;
        c.id = QStringLiteral("c%1").arg(i);
        c.name = QStringLiteral("同事%1").arg(i);
        c.deptId = QStringLiteral("10");
        colleagues.append(c);
    }
    crm.setColleagues(colleagues);
    crm.setUserDepartment(kManager, QStringLiteral("10"));
}

std::shared_ptr<ZQContactModel> DiscussionPickerTest::person(const QString& id)
{
    auto record = std::make_shared<ZQContactModel>();
    record->setID(id);
    record->setName(id);
    record->setIsSelected(true);
    return record;
}

ZQCompanyContactListController* DiscussionPickerTest::openBook(const Setup& setup)
{
    if (!signedIn_) {
        signIn(kManager);
        if (!openCrmTab())
            return nullptr;
        signedIn_ = true;
    }
    // The discussion answers are in place before the push, so they are ready when the group screen
    // asks.
    discussions.install(backend);
    serveDiscussionTiles(backend, discussions);
    auto* opened = new ZQCompanyContactListController;
    opened->setIsForSelect(setup.forSelect);
    opened->setIsSingleSelect(setup.single);
    opened->setAmountLimit(setup.limit);
    opened->setSelectedUsers(setup.selected);
    opened->setCannotReSelectUsers(setup.locked);
    // Without a block nothing is appended to results, so a test can open a book that has no
    // receiver.
    if (setup.withBlock)
        opened->setSelectUsersBlock([this](const QList<RecordPtr>& users) { results.append(ids(users)); });
    // The member is a guarded pointer and turns null once the book is destroyed, which lets a test
    // see that it has gone.
    book = opened;
    const QString path = QString::fromLatin1(CrmModel::kColleaguesPath);
    const qsizetype before = backend.requestsTo(path).size();
    crmNavigation()->pushViewController(opened, false);
    if (!pumpUntil([this, before, path] { return backend.requestsTo(path).size() > before; }))
        return nullptr;
    pumpUntil([opened] { return !opened->sectionTitles().isEmpty(); });
    pump(50);
    return opened;
}

ZQDiscussionListController* DiscussionPickerTest::openGroups()
{
    const QString path = QString::fromLatin1(DiscussionModel::kListPath);
    const qsizetype before = backend.requestsTo(path).size();
    // A notice or alert left from an earlier step could take the tap, so both must be gone first.
    if (!pumpUntil([this] { return driver.toastText().isEmpty() && driver.topAlert() == nullptr; }))
        return nullptr;
    if (!driver.tap(QStringLiteral("讨论组")))
        return nullptr;
    auto* groups = crmTopIs<ZQDiscussionListController>();
    if (!groups || !pumpUntil([this, before, path] { return backend.requestsTo(path).size() > before; }))
        return nullptr;
    pump(100);
    return groups;
}

ZQDiscussionUserListController* DiscussionPickerTest::openMembers(const QString& groupName)
{
    const QString path = QString::fromLatin1(DiscussionModel::kMembersPath);
    const qsizetype before = backend.requestsTo(path).size();
    auto* groups = qobject_cast<ZQDiscussionListController*>(crmTop());
    // Null comes back at once when another screen is on top or the row cannot be tapped.
    if (!groups || !tapRowNamed(groups, groupName))
        return nullptr;
    auto* members = crmTopIs<ZQDiscussionUserListController>();
    if (!members || !pumpUntil([this, before, path] { return backend.requestsTo(path).size() > before; }))
        return nullptr;
    // The wait has a bound of its own and its result is ignored, so a group with no members still
    // yields its screen.
    pumpUntil([members] { return !members->dataArray()->isEmpty(); }, 2000);
    pump(50);
    return members;
}

bool DiscussionPickerTest::tapRowNamed(ZQSelectListViewController* screen, const QString& name)
{
    return pumpUntil([this] { return driver.toastText().isEmpty() && driver.topAlert() == nullptr; }) &&
           ScreenDriverTables::tapRow(driver, screen->tableView(), name);
}

// A null record becomes an empty string, which keeps positions in step with the users passed in.
QStringList DiscussionPickerTest::ids(const QList<RecordPtr>& users)
{
    QStringList out;
    for (const RecordPtr& user : users)
        out.append(user ? user->property("ID").toString() : QString());
    return out;
}

// A screen without a strip's scroll view counts as 0 pictures.
int DiscussionPickerTest::stripPictures(ZQSelectListViewController* screen)
{
    int count = 0;
    if (screen->iScrollView())
        for (UIView* view : screen->iScrollView()->subviews())
            count += qobject_cast<UIImageView*>(view) ? 1 : 0;
    return count;
}

QStringList DiscussionPickerTest::groupRowNames(ZQDiscussionListController* groups) const
{
    QStringList names;
    UITableView* table = groups->tableView();
    for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
        // A row without a cell or a name label adds an empty string, so an index in the result is
        // still the row number.
        UITableViewCell* shown = table->cellForRowAtIndexPath(IndexPath(0, row));
        auto* label = shown ? qobject_cast<UILabel*>(shown->viewWithTag(ZQDiscussionListController::kNameTag)) : nullptr;
        names.append(label ? label->text() : QString());
    }
    return names;
}
