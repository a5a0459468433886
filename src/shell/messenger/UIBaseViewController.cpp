/*
 * Gives a screen an opaque bar, a default title and an optional back hook when its view loads, and
 * routes pull-down and pull-up gestures to loadData() and loadMoreData(). The subclass hands over
 * its table with setTableView() and then calls setupRefresh(), which does nothing without a table.
 */
#include "shell/messenger/UIBaseViewController.h"

#include "foundation/DebugLog.h"
#include "ui/RefreshAutoFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

UIBaseViewController::UIBaseViewController(QObject* parent) : ZQBaseViewController(parent) {}

UIBaseViewController::~UIBaseViewController() = default;

void UIBaseViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    UINavigationController* nav = navigationController();
    if (nav)
        nav->navigationBar()->setTranslucent(false);
    // The call is virtual and passes the default, so a subclass that wants another title sets it
    // after this base method has run.
    initTitle(QString::fromLatin1(kDefaultTitle));
    // The first screen of a stack sees a size of 1 and gets no back hook; a pushed one sees 2 or
    // more.
    if (nav && nav->viewControllers().size() > 1)
        initBack();
}

void UIBaseViewController::didReceiveMemoryWarning()
{
    ZQBaseViewController::didReceiveMemoryWarning();
    ZQLog(QStringLiteral("didReceiveMemoryWarning ===== ===== %1").arg(QString::fromLatin1(metaObject()->className())));
}

void UIBaseViewController::initTitle(const QString& title) { setTitle(title); }

void UIBaseViewController::backLast()
{
    if (UINavigationController* nav = navigationController())
        nav->popViewController(true);
}

void UIBaseViewController::setupRefresh()
{
    if (!tableView_)
        return;
    if (needHeaderRefreshing())
        tableView_->setRefreshHeader(new RefreshHeader(this, [this] { headerRefreshing(); }));
    if (needFooterRefreshing())
        tableView_->setRefreshFooter(new RefreshAutoFooter(this, [this] { footerRefreshing(); }));
}

void UIBaseViewController::removeRefresh()
{
    if (!tableView_)
        return;
    tableView_->setRefreshHeader(nullptr);
    tableView_->setRefreshFooter(nullptr);
}

void UIBaseViewController::headerRefreshing() { loadData(); }

void UIBaseViewController::footerRefreshing() { loadMoreData(); }

// A table shows no rows until the subclass overrides this.
int UIBaseViewController::numberOfRowsInSection(UITableView* /*tableView*/, int /*section*/) { return 0; }
