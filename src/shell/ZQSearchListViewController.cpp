/*
 * Adds searching to a list screen, with a field that comes and goes on the navigation bar and a
 * table that shows either the whole list or the results. The searching flag picks the row source
 * in shownRows; searchingWithText sets it and the cancel button clears it. The text callbacks do
 * no filtering here, so searchResults stays empty unless other code fills it. Keyboard
 * notifications shrink and restore the table until a cancel or the destructor ends them.
 */
#include "shell/ZQSearchListViewController.h"

#include "foundation/NotificationCenter.h"
#include "shell/UIBarButtonItemExtension.h"
#include "toolkit/look/UIColorExtension.h"
#include "ui/Keyboard.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

namespace {

constexpr double kSearchBarGrey = 249;
constexpr double kShowFieldDuration = 0.2;
constexpr int kResultsCapacity = 10;
const char* const kCellIdentifier = "cell_identifier";

} // namespace

ZQSearchListViewController::ZQSearchListViewController(QObject* parent) : ZQListViewController(parent) {}

ZQSearchListViewController::~ZQSearchListViewController()
{
    // The observers' callbacks capture this, so they have to be gone before the object is.
    stopKeyboardObservation();
    // The field may sit on the shared navigation bar; it goes with the screen.
    delete mySearchBar_.data();
}

UISearchBar* ZQSearchListViewController::mySearchBar() const { return mySearchBar_.data(); }
UIBarButtonItem* ZQSearchListViewController::searchItem() const { return searchItem_.data(); }
UIBarButtonItem* ZQSearchListViewController::addItem() const { return addItem_.data(); }

void ZQSearchListViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    centre.addObserver(this, QString::fromLatin1(Keyboard::kWillHideNotification),
                       [this](const Notification& n) { keyboardWillHide(n); });
    centre.addObserver(this, QString::fromLatin1(Keyboard::kWillShowNotification),
                       [this](const Notification& n) { keyboardWillShow(n); });
    // Remembers that there is something to remove, since both the cancel button and the destructor
    // ask for it.
    observesKeyboard_ = true;
    searching = false;

    auto* bar = new UISearchBar(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), kSearchBarHeight));
    // Moved between the navigation bar and nowhere; the screen owns it.
    bar->setKeptByOwner(true);
    bar->setShowsCancelButton(true);
    bar->setBackgroundColor(UIColorExtension::colorWith255Red(kSearchBarGrey, kSearchBarGrey, kSearchBarGrey, 1));
    bar->setDelegate(this);
    // If the view loads a second time, the earlier field would have no one else to free it. On the
    // first load the pointer is null and the delete does nothing.
    delete mySearchBar_.data();
    mySearchBar_ = bar;

    searchResults = QVariantList();
    // Only sets memory aside; the list is still empty.
    searchResults.reserve(kResultsCapacity);

    // The callback reads searchItem_ when tapped and does not capture its value, because the
    // member is not assigned yet while this call runs. The add item below works the same way.
    searchItem_ = UIBarButtonItemExtension::itemWithTarget(
        this, [this] { searchObject(searchItem_.data()); }, QStringLiteral("nav_104_n"), QStringLiteral("nav_104_h"));
    addItem_ = UIBarButtonItemExtension::itemWithTarget(
        this, [this] { addObject(addItem_.data()); }, QStringLiteral("nav_img_16_n"), QStringLiteral("nav_img_16_h"));
    // Owned by the screen until a navigation item shows them.
    searchItem_->setParent(this);
    addItem_->setParent(this);
    // Comes after both items exist, as it hands their pointers to the navigation item.
    rightItem();
}

void ZQSearchListViewController::viewWillAppear(bool animated)
{
    ZQListViewController::viewWillAppear(animated);
    // viewWillDisappear took the field off the bar, so a search still in progress puts it back on
    // return. The sender is not used, hence the null.
    if (searching)
        searchObject(nullptr);
}

void ZQSearchListViewController::viewWillDisappear(bool animated)
{
    ZQListViewController::viewWillDisappear(animated);
    // Otherwise it would stay on the shared bar over the next screen.
    if (mySearchBar_)
        mySearchBar_->removeFromSuperview();
}

void ZQSearchListViewController::rightItem()
{
    // Right-hand items are laid out from the screen's edge inwards, so the add item is outermost
    // and the search item sits to its left.
    navigationItem()->setRightBarButtonItems({addItem_.data(), searchItem_.data()});
}

void ZQSearchListViewController::searchObject(QObject*)
{
    UINavigationController* navigation = navigationController();
    // The animation block holds weak pointers and not this, so it finds null and not a dangling
    // pointer if the field or the navigation controller has gone by the time it runs.
    QPointer<UISearchBar> bar = mySearchBar_;
    QPointer<UINavigationController> guardedNavigation = navigation;
    UIView::animate(kShowFieldDuration, [bar, guardedNavigation] {
        if (!bar)
            return;
        bar->setPlaceholder(QStringLiteral("搜索客户"));
        if (guardedNavigation) {
            guardedNavigation->navigationBar()->addSubview(bar);
            bar->setHidden(false);
        }
        // Focus is asked for last, because a field has to be on screen to take it. The keyboard
        // this brings up leads to keyboardWillShow, which shortens the table.
        bar->becomeFirstResponder();
    });
}

void ZQSearchListViewController::addObject(QObject*) {}

void ZQSearchListViewController::filterContentForSearchText(const QString&, const QString&) {}

// Switches shownRows over to searchResults for the next time the table asks; the text itself is
// not used here.
void ZQSearchListViewController::searchingWithText(const QString&) { searching = true; }

void ZQSearchListViewController::setTableViewHeaderAndFooter() {}

bool ZQSearchListViewController::searchBarShouldBeginEditing(UISearchBar*) { return true; }

void ZQSearchListViewController::textDidChange(UISearchBar*, const QString& searchText)
{
    // Runs on each change of the text without touching searching, so typing alone does not switch
    // the table away from the full list.
    filterContentForSearchText(searchText, QString());
}

void ZQSearchListViewController::searchBarSearchButtonClicked(UISearchBar* searchBar)
{
    searchingWithText(searchBar ? searchBar->text() : QString());
}

void ZQSearchListViewController::searchBarCancelButtonClicked(UISearchBar*)
{
    // Cleared before the refresh at the end, so that rows asked for from then on come from the
    // full list and not from the results.
    searching = false;
    if (mySearchBar_)
        mySearchBar_->setText(QString());
    // The table fills the screen's view again, as the list laid it out.
    if (UITableView* table = tableView())
        table->setFrame(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), listAreaHeight()));
    stopKeyboardObservation();
    setTableViewHeaderAndFooter();
    if (mySearchBar_) {
        mySearchBar_->resignFirstResponder();
        mySearchBar_->removeFromSuperview();
    }
    headerRefreshing();
}

void ZQSearchListViewController::stopKeyboardObservation()
{
    // Makes a repeated call harmless, such as the destructor's after a cancel.
    if (!observesKeyboard_)
        return;
    observesKeyboard_ = false;
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    centre.removeObserver(this, QString::fromLatin1(Keyboard::kWillHideNotification));
    centre.removeObserver(this, QString::fromLatin1(Keyboard::kWillShowNotification));
}

void ZQSearchListViewController::keyboardWillShow(const Notification& notification)
{
    UITableView* table = tableView();
    if (!table)
        return;
    // The notification carries the keyboard's final frame; if the entry is missing, the rectangle
    // is empty and the table keeps its full height. With a list area of 600 and a keyboard of 250
    // the table gets 350, and a keyboard taller than the area gives 0 and not a negative height.
    const QRectF keyboard = notification.userInfo.value(QString::fromLatin1(Keyboard::kFrameEndUserInfoKey)).toRectF();
    // What the keyboard leaves of the area below the bars.
    const double height = qMax(0.0, listAreaHeight() - keyboard.height());
    table->setFrame(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), height));
}

void ZQSearchListViewController::keyboardWillHide(const Notification&)
{
    if (UITableView* table = tableView())
        table->setFrame(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), listAreaHeight()));
}

const QVariantList& ZQSearchListViewController::shownRows()
{
    // Returns a reference to the list itself, not a copy, so it should not be held across a change
    // to that list. Outside a search dataArray() must not be null.
    return searching ? searchResults : *dataArray();
}

int ZQSearchListViewController::numberOfRowsInSection(UITableView*, int)
{
    return int(shownRows().size());
}

double ZQSearchListViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

UITableViewCell* ZQSearchListViewController::cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    const QString identifier = QString::fromLatin1(kCellIdentifier);
    // A cell that scrolled away is used again when there is one; otherwise a new one is made under
    // the same identifier, so that it can be found later.
    UITableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        cell = new UITableViewCell(UITableViewCell::CellStyle::Default, identifier);
    // A reused cell may carry a subclass's views; only the text is shown here.
    while (!cell->contentView()->subviews().isEmpty())
        cell->contentView()->subviews().last()->removeFromSuperview();
    const QVariantList& rows = shownRows();
    const int row = indexPath.row;
    // A row beyond the end, as when the list shrank after the table counted it, gives an empty
    // text and not an out-of-range access.
    cell->textLabel()->setText(row >= 0 && row < rows.size() ? rows.at(row).toString() : QString());
    return cell;
}

void ZQSearchListViewController::scrollViewDidScroll(UIScrollView*)
{
    // Scrolling gives up the field's focus, which lets the keyboard go and uncovers the rows. The
    // field itself stays on the bar with its text.
    if (mySearchBar_)
        mySearchBar_->resignFirstResponder();
}
