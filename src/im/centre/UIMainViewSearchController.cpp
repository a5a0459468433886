#include "im/centre/UIMainViewSearchController.h"

#include "toolkit/waits/WaitViewUtil.h"
#include "ui/Style.h"
#include "ui/UITableView.h"

UIMainViewSearchController::UIMainViewSearchController(QObject* parent) : UIMainViewController(parent) {}

UIMainViewSearchController::~UIMainViewSearchController() = default;

bool UIMainViewSearchController::prevInit()
{
    UIMainViewController::prevInit();
    searchPage = 1;
    isSearching = false;
    return true;
}

void UIMainViewSearchController::initTopToolbarView()
{
    if (!needSearchBar())
        return;
    auto* bar = new UISearchBar(QRectF(0, 0, view()->bounds().width(), UISearchBar::kDefaultHeight));
    bar->setDelegate(this);
    bar->setPlaceholder(QString::fromUtf8(kPlaceholder));
    bar->setBackgroundColor(Style::groupTableViewBackgroundColor());
    bar->setBackgroundImage(UIImage::imageNamed(QStringLiteral("bgimg")));
    searchBar_ = bar;
    setTopToolbarView(bar);
}

void UIMainViewSearchController::loadData()
{
    if (!isSearching) {
        UIMainViewController::loadData();
        return;
    }
    searchPage = 1;
    loadSearchData();
}

void UIMainViewSearchController::loadMoreData()
{
    if (!isSearching) {
        UIMainViewController::loadMoreData();
        return;
    }
    searchPage += 1;
    loadSearchData();
}

void UIMainViewSearchController::loadSearchData()
{
    if (isLoading)
        return;
    WaitViewUtil::sharedWaitView();
    WaitViewUtil::startLoading();
    isLoading = true;
    if (!searchDataArray)
        searchDataArray = std::make_shared<QVariantList>();
    endLoading(true);
}

void UIMainViewSearchController::searchBarTextDidBeginEditing(UISearchBar* searchBar)
{
    if (!isSearching) {
        oldDataArray = dataArray();
        listPlace_ = tableView() ? tableView()->contentOffset() : QPointF();
    }
    isSearching = true;
    searchBar->setShowsCancelButton(true, true);
    searchDataArray = std::make_shared<QVariantList>(*dataArray());
}

void UIMainViewSearchController::searchBarSearchButtonClicked(UISearchBar* searchBar)
{
    searchText = searchBar->text();
    searchBar->resignFirstResponder();
    loadData();
}

void UIMainViewSearchController::searchBarCancelButtonClicked(UISearchBar* searchBar)
{
    isSearching = false;
    searchText.clear();
    searchBar->setText(QString());
    searchBar->setShowsCancelButton(false, true);
    if (oldDataArray)
        setDataArray(oldDataArray);
    searchDataArray.reset();
    searchBar->resignFirstResponder();
    reloadAtPlace(tableView(), listPlace_);
}
