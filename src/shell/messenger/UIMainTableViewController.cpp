/*
 * Runs a messenger list on a table screen by joining UITableViewController to the shared paging,
 * keyboard and bar-colour routines of MessengerListCore. Loading registers the row class, then
 * prepares the bar, paging and refresh if prevInit() agrees. Bar colours and keyboard observation
 * start as the screen appears and are undone as it leaves. The core reaches the table and its row
 * count through listTable() and listRowCount(). A separate, simpler class only adds a default
 * title.
 */
#include "shell/messenger/UIMainTableViewController.h"

#include "foundation/DebugLog.h"
#include "ui/Style.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableViewCell.h"

UIMainTableViewController::UIMainTableViewController(QObject* parent)
    : UITableViewController(UITableView::Style::Plain, parent)
{
}

UIMainTableViewController::~UIMainTableViewController() = default;

void UIMainTableViewController::viewDidLoad()
{
    UITableViewController::viewDidLoad();
    if (UINavigationController* nav = navigationController())
        nav->navigationBar()->setTranslucent(false);
    // Registered before the prevInit() check, so the identifier has a cell class even when the
    // rest of the setup is skipped.
    tableView()->registerClass<UITableViewCell>(QString::fromLatin1(kRowIdentifier));
    if (!prevInit())
        return;
    initNavBar();
    resetPaging();
    setupRefresh();
}

void UIMainTableViewController::relayout()
{
    ZQLog(QStringLiteral("self.bottomOff%1").arg(bottomOff, 0, 'f', 6));
    // The top offset is also taken off the height, so the table's lower edge lands at
    // kScreenHeight - bottomOff. A bottomOff of 300 raises that edge by 300 and leaves the top
    // where it was.
    tableView()->setFrame(QRectF(0, kTopBarsHeight, view()->bounds().width(),
                                 Style::kScreenHeight - kTopBarsHeight - bottomOff));
}

// Nothing is read from a local store here: the load ends at once, reporting that no page arrived.
// Subclasses with stored rows override this.
void UIMainTableViewController::loadDBData() { endLoading(false); }

void UIMainTableViewController::loadMoreDBData() { endLoading(false); }

void UIMainTableViewController::viewWillAppear(bool animated)
{
    UITableViewController::viewWillAppear(animated);
    applyNewBarColours();
}

void UIMainTableViewController::viewDidAppear(bool animated)
{
    if (needAdjustTableViewByKeyboard())
        startObservingKeyboard();
    UITableViewController::viewDidAppear(animated);
}

void UIMainTableViewController::viewWillDisappear(bool animated)
{
    // Editing ends while the keyboard is still observed, so a notice sent during its dismissal can
    // be handled. The check keeps view() from loading a view just to close it.
    if (isViewLoaded())
        view()->endEditing(true);
    stopObservingKeyboard();
    UITableViewController::viewWillDisappear(animated);
    restoreBarColours();
}

UITableView* UIMainTableViewController::listTable()
{
    // Null before the view loads, so callers must be ready for no table.
    return isViewLoaded() ? tableView() : nullptr;
}

int UIMainTableViewController::listRowCount()
{
    return dataArray ? static_cast<int>(dataArray->size()) : 0;
}

int UIMainTableViewController::numberOfRowsInSection(UITableView* tableView, int /*section*/)
{
    return emptyAwareRowCount(tableView);
}

double UIMainTableViewController::heightForRowAtIndexPath(UITableView* /*tableView*/, const IndexPath& /*indexPath*/)
{
    return kRowHeight;
}

UITableViewCell* UIMainTableViewController::cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    return plainRow(tableView, indexPath);
}

BaseTableViewController::BaseTableViewController(QObject* parent)
    : UITableViewController(UITableView::Style::Plain, parent)
{
}

BaseTableViewController::~BaseTableViewController() = default;

void BaseTableViewController::viewDidLoad()
{
    UITableViewController::viewDidLoad();
    initTitle(QString::fromLatin1(kDefaultTitle));
}

void BaseTableViewController::initTitle(const QString& title)
{
    navigationItem()->setTitle(title);
}
