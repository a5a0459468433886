/*
 * Builds a list screen from a table and optional bars above and below it, and keeps the three
 * stacked as the keyboard comes and goes. viewDidLoad() prepares the list state; the subclass then
 * calls initView(), which creates the views, attaches refresh and lays them out. relayout() is the
 * one place that settles the final frames, using bottomOff for the space to leave free at the
 * bottom. Keyboard observation and bar colours follow the screen's appearance and disappearance.
 */
#include "shell/messenger/UIMainViewController.h"

#include "ui/Style.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"
#include "ui/UIView.h"

namespace {
constexpr double kBottomBarOffset = 113;
constexpr double kBottomBarWhite = 0.95;
} // namespace

UIMainViewController::UIMainViewController(QObject* parent) : ZQBaseViewController(parent)
{
    // Set at construction because the flag is read when the screen is pushed, before its view need
    // exist.
    setHidesBottomBarWhenPushed(true);
}

UIMainViewController::~UIMainViewController()
{
    // A screen closed with its keyboard up (a window torn down) hears no
    // keyboard notice while its views go.
    stopObservingKeyboard();
}

void UIMainViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    if (UINavigationController* nav = navigationController())
        nav->navigationBar()->setTranslucent(false);
    if (!prevInit())
        return;
    initNavBar();
    resetPaging();
    setupRefresh();
}

bool UIMainViewController::prevInit()
{
    isLoading = false;
    // listRowCount() reads the list's size without a null check, so an override that does not call
    // this must supply a list itself.
    setDataArray(std::make_shared<QVariantList>());
    return true;
}

void UIMainViewController::initView()
{
    if (UINavigationController* nav = navigationController())
        nav->navigationBar()->setTranslucent(false);
    initTableView();
    initTopToolbarView();
    initBottomToolbarView();
    if (topToolbarView_)
        view()->addSubview(topToolbarView_);
    if (bottomToolbarView_)
        view()->addSubview(bottomToolbarView_);
    // Added last, the table lies in front of the bars wherever frames overlap, until relayout()
    // separates them.
    view()->addSubview(tableView_);
    // Repeated from viewDidLoad() because the table usually does not exist until initTableView()
    // has run.
    setupRefresh();
    relayout();
}

void UIMainViewController::initTableView()
{
    auto* table = new UITableView(
        QRectF(0, 0, Style::kScreenWidth, Style::kScreenHeight - kTopBarsHeight), UITableView::Style::Plain);
    table->setDelegate(this);
    table->setDataSource(this);
    table->setSeparatorInset(QMarginsF());
    table->setSeparatorStyle(UITableView::SeparatorStyle::None);
    table->registerClass<UITableViewCell>(QString::fromLatin1(kRowIdentifier));
    tableView_ = table;
}

void UIMainViewController::initTopToolbarView() {}

void UIMainViewController::initBottomToolbarView()
{
    const QRectF bounds = view()->bounds();
    // Only the height lasts: relayout() keeps it and moves the bar to just under the table.
    auto* bar = new UIView(QRectF(0, bounds.height() - kBottomBarOffset, bounds.width(), kBottomBarHeight));
    QColor white = QColor::fromRgbF(kBottomBarWhite, kBottomBarWhite, kBottomBarWhite);
    bar->setBackgroundColor(white);
    bottomToolbarView_ = bar;
}

void UIMainViewController::relayout()
{
    if (!tableView_)
        return;
    const QRectF frame = view()->frame();
    double top = 0;
    if (topToolbarView_) {
        top = topToolbarView_->frame().height();
        topToolbarView_->setFrame(QRectF(0, 0, frame.width(), top));
    }
    const double bottom = bottomToolbarView_ ? bottomToolbarView_->frame().height() : 0;
    // When frame.top() equals kTopBarsHeight the two cancel. A frame height of 603 with no top
    // bar, a 49-point bottom bar and bottomOff 0 then gives a table 554 high with the bar at y
    // 554. With bottomOff 216 the table shrinks to 338 and the bar rises to y 338.
    const double height = frame.top() + frame.height() - kTopBarsHeight - top - bottom - bottomOff;
    tableView_->setFrame(QRectF(0, top, frame.width(), height));
    if (bottomToolbarView_)
        bottomToolbarView_->setFrame(QRectF(0, top + height, frame.width(), bottom));
}

void UIMainViewController::viewWillAppear(bool animated)
{
    ZQBaseViewController::viewWillAppear(animated);
    applyNewBarColours();
}

void UIMainViewController::viewDidAppear(bool animated)
{
    if (needAdjustTableViewByKeyboard())
        startObservingKeyboard();
    ZQBaseViewController::viewDidAppear(animated);
    // The view's frame may have changed since initView() measured it, so the layout is worked out
    // again once the screen is up.
    relayout();
}

void UIMainViewController::viewWillDisappear(bool animated)
{
    if (isViewLoaded())
        view()->endEditing(true);
    // Comes after endEditing(), so the keyboard's dismissal can still be noticed and bottomOff
    // brought up to date.
    stopObservingKeyboard();
    ZQBaseViewController::viewWillDisappear(animated);
    restoreBarColours();
}

int UIMainViewController::listRowCount()
{
    return static_cast<int>(dataArray()->size());
}

int UIMainViewController::numberOfRowsInSection(UITableView* tableView, int /*section*/)
{
    return emptyAwareRowCount(tableView);
}

double UIMainViewController::heightForRowAtIndexPath(UITableView* /*tableView*/, const IndexPath& /*indexPath*/)
{
    return kRowHeight;
}

UITableViewCell* UIMainViewController::cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    return plainRow(tableView, indexPath);
}
