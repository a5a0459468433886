/*
 * Provides the shared behaviour of the registration and password-reset screens. A subclass calls
 * setUpForm once its view exists; the table then asks for rows through the data methods here,
 * which read cellResources_ and hand each cell to cellDidLoad. Text changes reach textFieldChanged
 * only after observeTextFieldChanges has been called. The static helpers find fields, shorten
 * passwords and check a password pair without touching the screen's state.
 */
#include "shell/RegisterFormViewController.h"

#include "foundation/NotificationCenter.h"
#include "toolkit/text/ZQLength.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIAlertView.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"
#include "ui/UITapGestureRecognizer.h"
#include "ui/UITextField.h"

namespace {

const QString kPasswordAlertButton = QStringLiteral("知道了！");

} // namespace

RegisterFormViewController::RegisterFormViewController(QObject* parent)
    : ZQListViewController(parent)
{
}

RegisterFormViewController::~RegisterFormViewController() = default;

// The same components as in LoginStyle::backgroundColor, so the two have to change together to
// keep one look.
QColor RegisterFormViewController::formBackgroundColor()
{
    return Style::rgba(241, 240, 246);
}

void RegisterFormViewController::setUpForm(const QString& title, const QStringList& cellResources,
                                           const QString& footerResource)
{
    // Stored before the table is reloaded, since the row count and the cell lookup both read this
    // list.
    cellResources_ = cellResources;
    // The tap handler holds the view weakly and does nothing once it is gone.
    QPointer<UIView> root(view());
    auto* tap = new UITapGestureRecognizer(this, [root](UIGestureRecognizer*) {
        if (root)
            root->endEditing(true);
    });
    tap->setDelegate(this);
    view()->addGestureRecognizer(tap);
    setTitle(title);
    view()->setBackgroundColor(formBackgroundColor());
    UITableView* table = tableView();
    // The resource name also serves as the reuse identifier, which cellForRowAtIndexPath relies on
    // when it dequeues by the same string.
    for (const QString& resource : cellResources)
        table->registerNib(resource, resource);
    // The screen's colour shows around the white rows.
    table->setBackgroundColor(Style::clearColor());
    table->setScrollEnabled(false);
    table->setSeparatorStyle(UITableView::SeparatorStyle::SingleLine);
    // Passing this screen as the owner makes it the target of the footer button's action.
    table->setTableFooterView(ResourceRegistry::shared().loadView(footerResource, this));
    // Comes last, when the row list, cell registrations and footer are in place.
    table->reloadData();
}

void RegisterFormViewController::viewWillAppear(bool animated)
{
    ZQListViewController::viewWillAppear(animated);
    if (UINavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void RegisterFormViewController::observeTextFieldChanges()
{
    NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(UITextField::kTextDidChangeNotification),
        [this](const Notification& notice) {
            // A notice whose object is not a text field casts to null and is skipped.
            if (auto* field = qobject_cast<UITextField*>(notice.object.value<QObject*>()))
                textFieldChanged(field);
        });
}

// Empty by default, like cellDidLoad, so a subclass overrides only the hooks it needs.
void RegisterFormViewController::textFieldChanged(UITextField*) {}

void RegisterFormViewController::cellDidLoad(UITableViewCell*, int) {}

UITextField* RegisterFormViewController::fieldOf(UITableViewCell* cell, int tag)
{
    return cell ? ResourceRegistry::control<UITextField>(cell->contentView(), tag) : nullptr;
}

void RegisterFormViewController::limitPasswordField(UITextField* field)
{
    // The text is written back only when it is too long. A character made of two units is not
    // split: 15 units followed by such a character make 17 and are cut to 15.
    if (field && field->text().size() > kPasswordLimit)
        field->setText(ZQLength::prefixWithinUnits(field->text(), kPasswordLimit));
}

bool RegisterFormViewController::passwordPairAccepted(const QString& password,
                                                      const QString& passwordConfirm)
{
    // Only a pair with both entries short gets this alert; "abc" against "abcdef" falls through to
    // the mismatch below. Equal entries that pass both tests therefore have at least six units.
    if (password.size() < kPasswordMinimum && passwordConfirm.size() < kPasswordMinimum) {
        (new UIAlertView(QStringLiteral("警告"), QStringLiteral("密码应大于6位数！"), nullptr,
                         kPasswordAlertButton))
            ->show();
        return false;
    }
    if (password != passwordConfirm) {
        (new UIAlertView(QStringLiteral("请重新输入"), QStringLiteral("密码不一致！"), nullptr,
                         kPasswordAlertButton))
            ->show();
        return false;
    }
    return true;
}

int RegisterFormViewController::numberOfRowsInSection(UITableView*, int)
{
    return int(cellResources_.size());
}

UITableViewCell* RegisterFormViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                   const IndexPath& indexPath)
{
    const int row = indexPath.row;
    if (row < 0 || row >= cellResources_.size())
        return nullptr;
    UITableViewCell* cell =
        tableView->dequeueReusableCellWithIdentifier(cellResources_.at(row), indexPath);
    // Runs each time the table asks for a cell, so a subclass must cope with repeated calls for
    // the same row.
    cellDidLoad(cell, row);
    return cell;
}

double RegisterFormViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return kRowHeight;
}

double RegisterFormViewController::heightForHeaderInSection(UITableView*, int)
{
    return kHeaderHeight;
}

void RegisterFormViewController::didSelectRowAtIndexPath(UITableView* tableView,
                                                         const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
}
