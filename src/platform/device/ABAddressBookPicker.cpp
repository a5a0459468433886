/*
 * Shows the people of the address book in a table and turns a tap or the cancel button into a call
 * on the delegate. The table keeps no people of its own: it asks the picker for its rows and
 * passes the tapped row back to selectPerson. The people are read once, when the picker is made,
 * so a row number keeps meaning the same person. Neither move closes the picker, and without a
 * delegate both do nothing.
 */
#include "device/ABAddressBookPicker.h"

#include "ui/UIBarButtonItem.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"
#include "ui/UITableViewController.h"

namespace {

// The list of people, reporting taps to its picker.
class PeopleList final : public UITableViewController {
public:
    explicit PeopleList(ABPeoplePickerNavigationController* picker) : picker_(picker) {}

    int numberOfRowsInSection(UITableView*, int) override { return picker_ ? int(picker_->people().size()) : 0; }
    UITableViewCell* cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath) override
    {
        const QString identifier = QStringLiteral("person");
        UITableViewCell* cell = table->dequeueReusableCellWithIdentifier(identifier);
        if (!cell)
            cell = new UITableViewCell(UITableViewCell::CellStyle::Default, identifier);
        if (picker_ && indexPath.row >= 0 && indexPath.row < picker_->people().size())
            cell->textLabel()->setText(
                ABPeoplePickerNavigationController::displayName(picker_->people().at(indexPath.row)));
        return cell;
    }
    void didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath) override
    {
        // The highlight is cleared before the tap is reported, as the delegate may dismiss the
        // picker in response.
        table->deselectRowAtIndexPath(indexPath, false);
        if (picker_)
            picker_->selectPerson(indexPath.row);
    }

private:
    // Weak, so a list that outlasts its picker shows no rows and ignores taps.
    QPointer<ABPeoplePickerNavigationController> picker_;
};

} // namespace

ABPeoplePickerNavigationController::ABPeoplePickerNavigationController(QObject* parent)
    : UINavigationController(nullptr, parent), people_(ABAddressBook().people())
{
    auto* list = new PeopleList(this);
    list->setTitle(QStringLiteral("通讯录"));
    list->navigationItem()->setLeftBarButtonItem(
        new UIBarButtonItem(QStringLiteral("取消"), UIBarButtonItem::ItemStyle::Plain, this, [this] { cancel(); }));
    pushViewController(list, false);
    // The list starts below the bar, as the people are read from the top.
    navigationBar()->setTranslucent(false);
}

ABPeoplePickerNavigationController::~ABPeoplePickerNavigationController() = default;

ABPeoplePickerNavigationControllerDelegate* ABPeoplePickerNavigationController::peoplePickerDelegate() const
{
    return delegate_.get();
}

void ABPeoplePickerNavigationController::setPeoplePickerDelegate(ABPeoplePickerNavigationControllerDelegate* delegate)
{
    delegate_.set(delegate);
}

// Joins the two parts without a space, as Chinese names are written: 王 and 小明 give 王小明. A missing
// part simply adds nothing.
QString ABPeoplePickerNavigationController::displayName(const ABPerson& person)
{
    return person.lastName + person.firstName;
}

void ABPeoplePickerNavigationController::selectPerson(int index)
{
    if (index < 0 || index >= people_.size())
        return;
    // A copy, so the person stays valid for the delegate even if it destroys the picker during the
    // call.
    const ABPerson person = people_.at(index);
    if (ABPeoplePickerNavigationControllerDelegate* delegate = delegate_.get())
        delegate->peoplePickerNavigationController(this, person);
}

void ABPeoplePickerNavigationController::cancel()
{
    if (ABPeoplePickerNavigationControllerDelegate* delegate = delegate_.get())
        delegate->peoplePickerNavigationControllerDidCancel(this);
}
