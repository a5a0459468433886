/*
 * Searches customers for possible duplicates and lists the matches page by page. viewDidLoad picks
 * one of two modes by whether searchStr is already set, so a caller must set it before the view
 * loads. Refreshing and the search key set currentPage and then call requestCustomerList, which
 * replaces or extends searchArray and lets showMatches choose the table's background.
 * searchGeneration_ ties each reply to the search that asked for it.
 */
#include "customers/ZQCustomerSearchResultViewController.h"

#include "customers/ZQCustomerSearchResultTableViewCell.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "records/ZQCustomerModel.h"
#include "routes/DetailRoutes.h"
#include "shell/ZQNothingView.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQCustomerSearchResultViewController::kResourceName),
    []() -> UIViewController* { return new ZQCustomerSearchResultViewController; });

// Used both as the page size sent to the server and as the limit that decides whether the footer
// may load more, so the two cannot drift apart.
constexpr int kPageSize = 25;
constexpr double kSeparatorGrey = 232;

} // namespace

ZQCustomerSearchResultViewController::ZQCustomerSearchResultViewController(QObject* parent)
    : ZQListViewController(parent)
{
}

ZQCustomerSearchResultViewController::~ZQCustomerSearchResultViewController()
{
    // The bar may sit on the shared navigation bar; it goes with the screen.
    delete mySearchBar_.data();
}

void ZQCustomerSearchResultViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    searchArray.clear();
    UITableView* table = tableView();
    hideExtraCellLineForTableView(table);
    table->setSeparatorColor(Style::rgba(kSeparatorGrey, kSeparatorGrey, kSeparatorGrey));
    // showMatches puts this view in as the table's background and takes it out again, so it must
    // survive being taken out.
    if (ZQNothingView* nothing = nothingView())
        nothing->setKeptByOwner(true);
    if (!searchStr.isEmpty()) {
        setTitle(QStringLiteral("查重结果"));
        setLeftBarItemWithImageName(QStringLiteral("nav_120_n"), QStringLiteral("nav_120_n"), [this] { cancleAction(); });
        setupHeaderRefresh(true, true);
        return;
    }
    auto* bar = new UISearchBar(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), 40));
    // The bar is removed from the navigation bar each time the screen disappears and put back when
    // it appears, so removal must not end its life; the destructor deletes it.
    bar->setKeptByOwner(true);
    bar->setShowsCancelButton(true);
    bar->setDelegate(this);
    bar->setPlaceholder(QStringLiteral("搜索客户"));
    mySearchBar_ = bar;
    showHint();
    setupHeaderRefresh(false, true);
    table->reloadData();
}

// Fills the empty table before the first search. The hint is the table's background view, so the
// first reply replaces it through showMatches.
void ZQCustomerSearchResultViewController::showHint()
{
    UITableView* table = tableView();
    auto* hint = new UIView(table->frame());
    auto* label = new UILabel(QRectF((hint->frame().width() - 200) / 2, 100, 200, 20));
    label->setText(QStringLiteral("输入客户名称进行客户查重"));
    label->setTextAlignment(NSTextAlignment::Center);
    label->setFont(Style::systemFont(16));
    label->setTextColor(Style::darkGrayColor());
    hint->addSubview(label);
    table->setBackgroundView(hint);
    hintView_ = hint;
}

void ZQCustomerSearchResultViewController::viewWillAppear(bool animated)
{
    ZQListViewController::viewWillAppear(animated);
    if (mySearchBar_ && navigationController()) {
        navigationController()->navigationBar()->addSubview(mySearchBar_);
        mySearchBar_->setHidden(false);
        mySearchBar_->becomeFirstResponder();
    }
}

void ZQCustomerSearchResultViewController::viewWillDisappear(bool animated)
{
    ZQListViewController::viewWillDisappear(animated);
    if (mySearchBar_) {
        mySearchBar_->resignFirstResponder();
        mySearchBar_->removeFromSuperview();
    }
}

void ZQCustomerSearchResultViewController::headerRefreshing()
{
    // Page 1 makes the reply replace searchArray instead of adding to it.
    currentPage = 1;
    requestCustomerList();
}

// The page goes up before the request. If page 3 fails, the error callback sets currentPage back
// to 2, and the next pull asks for 3 again.
void ZQCustomerSearchResultViewController::footerRefreshing()
{
    ++currentPage;
    requestCustomerList();
}

void ZQCustomerSearchResultViewController::requestCustomerList()
{
    auto param = std::make_shared<ZQSearchDupModel>();
    param->setPage(QString::number(currentPage));
    param->setRowsPerPage(QString::number(kPageSize));
    param->setSearch(searchStr);
    // The page and the search number are copied now because both members may have moved on when
    // the reply comes. A reply sent under search 1 is dropped once the user has started search 2.
    const qint64 page = currentPage;
    const quint64 search = searchGeneration_;
    QPointer<ZQCustomerSearchResultViewController> self(this);
    ZQCRMTool::searchDupListWithParams(
        param,
        [self, page, search](const QVariant& result) {
            if (!self || search != self->searchGeneration_)
                return;
            self->endRefresh();
            const auto reply = recordCast<ZQSearchDupResultModel>(result);
            // A reply of another type or without a list counts as no matches: on page 1 it empties
            // the table, on later pages it adds nothing.
            const QVariantList list = reply && reply->list() ? *reply->list() : QVariantList();
            if (page == 1)
                self->searchArray = list;
            else
                self->searchArray.append(list);
            self->tableView()->reloadData();
            self->showMatches(!self->searchArray.isEmpty());
            if (RefreshFooter* footer = self->tableView()->refreshFooter()) {
                // A count of 25 or more keeps the footer loading, while 24, text that is no number
                // or a missing reply marks the end.
                if (reply && reply->count().toInt() >= kPageSize)
                    footer->resetNoMoreData();
                else
                    footer->noticeNoMoreData();
            }
        },
        [self, page, search](const std::optional<Error>&) {
            if (!self || search != self->searchGeneration_)
                return;
            // The page asked for is asked for again on the next pull.
            if (page > 1)
                self->currentPage = page - 1;
            self->endRefresh();
        },
        this);
}

// Clears the background when there are matches, which also removes the hint; otherwise the nothing
// view takes its place. Its image is resized to the picture but keeps its top left corner.
void ZQCustomerSearchResultViewController::showMatches(bool any)
{
    UITableView* table = tableView();
    if (any) {
        table->setBackgroundView(nullptr);
        return;
    }
    ZQNothingView* nothing = nothingView();
    if (UIImageView* image = nothing ? nothing->iMageView() : nullptr) {
        const UIImage picture = UIImage::imageNamed(QStringLiteral("img_307"));
        image->setImage(picture);
        image->setFrame(QRectF(image->frame().topLeft(), picture.size()));
    }
    table->setBackgroundView(nothing);
}

void ZQCustomerSearchResultViewController::cancleAction()
{
    if (UINavigationController* navigation = navigationController())
        navigation->popViewController(true);
}

void ZQCustomerSearchResultViewController::searchBarSearchButtonClicked(UISearchBar* searchBar)
{
    // Raised before the new request, so that replies still on their way for the old text no longer
    // match and are ignored.
    ++searchGeneration_;
    searchStr = searchBar ? searchBar->text() : QString();
    currentPage = 1;
    requestCustomerList();
}

void ZQCustomerSearchResultViewController::searchBarCancelButtonClicked(UISearchBar*)
{
    // Taken off before the pop, so the bar does not lie over the previous screen's title during
    // the animation.
    if (mySearchBar_)
        mySearchBar_->removeFromSuperview();
    cancleAction();
}

int ZQCustomerSearchResultViewController::numberOfRowsInSection(UITableView*, int) { return int(searchArray.size()); }

double ZQCustomerSearchResultViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return kRowHeight;
}

UITableViewCell* ZQCustomerSearchResultViewController::cellForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    // Made anew through the registry for each row and not dequeued, so no state from another row
    // can carry over.
    auto* cell = ResourceRegistry::shared().makeView<ZQCustomerSearchResultTableViewCell>();
    if (!cell)
        return nullptr;
    cell->handleData(variantRecord(searchArray.value(indexPath.row)));
    cell->setSelectionStyle(UITableViewCell::SelectionStyle::None);
    return cell;
}

void ZQCustomerSearchResultViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, false);
    const auto match = recordCast<ZQCustomerModel>(searchArray.value(indexPath.row));
    UINavigationController* navigation = navigationController();
    if (!match || !navigation)
        return;
    DetailRoutes::openCustomerDetail(navigation, match->ID());
    // The navigation bar is shared with the detail screen, so the search bar has to leave it;
    // viewWillAppear lays it back on return.
    if (mySearchBar_)
        mySearchBar_->removeFromSuperview();
}

UISearchBar* ZQCustomerSearchResultViewController::mySearchBar() const { return mySearchBar_.data(); }
