/*
 * Puts a search field above the chooser's bar and switches one table between browsed sections and
 * search results by `isSearching`. Typing is answered from the local database, while the search
 * key asks the server page by page; both routes end in processSearchDatas, which shows the results
 * as one section. Focusing the field stores the browsed sections, their letters and the scroll
 * place, and the cancel key puts them back. Replies carry the load generation they were asked
 * under, so those outdated by a newer search or by cancel change nothing.
 */
#include "im/choosers/UIChooseMemberSearchController.h"

#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "im/choosers/UIMessageChooseToolBar.h"
#include "im/client/CommandProcessor.h"
#include "im/store/DBUtil.h"
#include "im/store/ErrorModel.h"
#include "shell/messenger/UIBarButtonItemNav.h"
#include "toolkit/base/Utils.h"
#include "toolkit/text/PinyinSections.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/RefreshFooter.h"
#include "ui/Style.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"

UIChooseMemberSearchController::UIChooseMemberSearchController(QObject* parent) : ChooseMemberController(parent) {}

UIChooseMemberSearchController::~UIChooseMemberSearchController() = default;

// Returns null, before anything is allocated, when `from` is null or stands in no navigation
// stack, so callers must check the result.
UIChooseMemberSearchController* UIChooseMemberSearchController::startChat(UIViewController* from)
{
    UINavigationController* nav = from ? from->navigationController() : nullptr;
    if (!nav)
        return nullptr;
    auto* chooser = new UIChooseMemberSearchController;
    chooser->editType = 0;
    chooser->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(chooser, true);
    return chooser;
}

bool UIChooseMemberSearchController::prevInit() { return ChooseMemberController::prevInit(); }

void UIChooseMemberSearchController::viewDidLoad()
{
    ChooseMemberController::viewDidLoad();
    // For this opener the left button stays as the base class leaves it.
    if (fromType == 1)
        return;
    QPointer<UIChooseMemberSearchController> self(this);
    navigationItem()->setLeftBarButtonItem(UIBarButtonItemNav::initWithTitle(QStringLiteral("取消"), this, [self] {
        if (self)
            self->cancelChoose();
    }));
}

void UIChooseMemberSearchController::viewWillDisappear(bool animated)
{
    // Back or cancel while a search waits: the wait is this screen's, not the
    // one's that shows next. Its reply still fills the list.
    searchWait_.end();
    ChooseMemberController::viewWillDisappear(animated);
}

// The field and the choose bar share one wrapper view, with the bar moved down by the field's
// height. The search state is reset here, so the screen starts out browsing.
void UIChooseMemberSearchController::initTopToolbarView()
{
    UIMessageChooseToolBar* bar = initChooseBar();
    const double width = view()->bounds().width();
    auto* search = new UISearchBar(QRectF(0, 0, width, UISearchBar::kDefaultHeight));
    search->setDelegate(this);
    search->setPlaceholder(QStringLiteral("搜索"));
    search->setBackgroundColor(Qt::transparent);
    search->setBackgroundImage(UIImage::imageNamed(QStringLiteral("bgimg")));
    searchBar_ = search;
    searchPage = 1;
    isSearching = false;
    bar->setFrame(QRectF(0, UISearchBar::kDefaultHeight, width, kChooseBarHeight));
    auto* top = new UIView(QRectF(0, 0, width, UISearchBar::kDefaultHeight + kChooseBarHeight));
    top->addSubview(search);
    top->addSubview(bar);
    setTopToolbarView(top);
}

void UIChooseMemberSearchController::cancelChoose()
{
    UINavigationController* nav = navigationController();
    // The first screen of a stack has nothing beneath it to pop to, so it falls through to
    // dismissal: by the navigation controller if that was presented, otherwise by this screen
    // itself.
    if (nav && nav->viewControllers().size() > 1 && nav->viewControllers().first() != this) {
        nav->popViewController(true);
        return;
    }
    if (nav && nav->presentingViewController())
        nav->dismissViewController(true);
    else if (presentingViewController())
        dismissViewController(true);
}

void UIChooseMemberSearchController::loadData()
{
    if (!isSearching) {
        ChooseMemberController::loadData();
        return;
    }
    // Page 1 makes the reply replace the earlier results instead of adding to them.
    searchPage = 1;
    loadSearchData();
}

void UIChooseMemberSearchController::loadMoreData()
{
    if (!isSearching) {
        ChooseMemberController::loadMoreData();
        return;
    }
    searchPage += 1;
    loadSearchData();
}

// Ends whatever load is running, browse or search. Outdated replies are turned away by their
// generation and no longer clear the flags or the wait, so that is done here.
void UIChooseMemberSearchController::dropLoads()
{
    supersedeLoads();
    // A browse load shows the shared wait and a search shows `searchWait_`; this test has to come
    // before `searchRunning_` is cleared.
    if (isLoading && !searchRunning_)
        WaitViewUtil::endLoading();
    searchWait_.end();
    searchRunning_ = false;
    isLoading = false;
    if (loadingType != 0)
        endLoading(false);
}

void UIChooseMemberSearchController::loadSearchData()
{
    if (isLoading)
        return;
    // Below the search bar: its cancel key and the navigation bar stay free.
    searchWait_.startBelow(searchBar_);
    searchRunning_ = true;
    isLoading = true;
    if (!searchDataArray)
        searchDataArray = std::make_shared<QVariantList>();
    supersedeLoads();
    // Read after supersedeLoads: a number taken before it would make this search's own reply count
    // as stale.
    const int generation = loadGeneration();
    const QVariantMap request{
        {QStringLiteral("url"), AppConfig::shared().imRoot()},
        {QStringLiteral("path"), QStringLiteral("user/getUserListInQZ")},
        {QStringLiteral("parameters"),
         QVariantMap{{QStringLiteral("qzid"), Utils::getQzId()}, {QStringLiteral("page"), searchPage},
                     {QStringLiteral("keyword"), searchText}, {QStringLiteral("count"), kSearchCount},
                     {QStringLiteral("prec"), 0}}}};
    QPointer<UIChooseMemberSearchController> self(this);
    // Both reply handlers must call this first. It returns false when the controller is gone or
    // the load was superseded, and then leaves the state to whoever owns it now; otherwise it
    // closes the load.
    const auto ended = [self, generation]() -> bool {
        if (!self || generation != self->loadGeneration())
            return false;
        self->searchWait_.end();
        if (RefreshFooter* footer = self->tableView()->refreshFooter())
            footer->endRefreshing();
        self->searchRunning_ = false;
        self->isLoading = false;
        return true;
    };
    // Steps the page back so that the next pull-up asks for it again: a failed page 3 returns to
    // 2, while a failed page 1 stays at 1. Uses `self` unchecked, so it may run only after ended()
    // returned true.
    const auto failed = [self] {
        self->searchPage = qMax(1, self->searchPage - 1);
        WaitViewUtil::showTip(QStringLiteral("操作失败"));
    };
    CommandProcessor::postJSONRequestWithToken(
        request,
        [self, ended, failed](const QVariantMap& result, const QVariantMap&) {
            if (!ended())
                return;
            // A refusal comes as a dictionary; it is a failed search.
            const auto error = recordCast<ErrorModel>(result.value(QStringLiteral("error")));
            if (error && !error->isSuccessed()) {
                failed();
                return;
            }
            if (!result.contains(QStringLiteral("arr")))
                return;
            const QVariantList found = result.value(QStringLiteral("arr")).toList();
            if (const auto db = DBUtil::sharedDB())
                db->saveUsers(found);
            // Kept before the page can step back below: an empty page 2 sets `searchPage` to 1 and
            // would then pass for a first page, throwing the list to its top.
            const bool firstPage = self->searchPage == 1;
            if (!self->searchDataArray || firstPage)
                self->searchDataArray = std::make_shared<QVariantList>();
            if (found.isEmpty())
                self->searchPage = qMax(1, self->searchPage - 1);
            self->searchDataArray->append(found);
            self->processSearchDatas(*self->searchDataArray);
            // A search's first page is a new list; a further page goes on below.
            if (firstPage)
                self->reloadFromTop();
            else
                self->tableView()->reloadData();
        },
        [ended, failed](const Error&, const QVariantMap&) {
            if (ended())
                failed();
        });
}

// `searchDataArray` stays flat and in order of arrival; only this copy is sorted. The whole list
// is sorted anew each time, so rows of a later page may land among earlier ones.
void UIChooseMemberSearchController::processSearchDatas(const QVariantList& list)
{
    QVariantList sorted = list;
    PinyinSections::sortByPinyin(sorted);
    // The table reads a list of sections, so the rows are wrapped as its single element. No
    // results still give one section, with zero rows.
    setDataArray(std::make_shared<QVariantList>(QVariantList{QVariant(sorted)}));
}

void UIChooseMemberSearchController::showSections(std::shared_ptr<QVariantList> sections, const QStringList& titles)
{
    // A list load that ends while searching goes to the sections the cancel key puts back.
    if (isSearching) {
        oldDataArray = std::move(sections);
        oldCharacters = titles;
        return;
    }
    ChooseMemberController::showSections(std::move(sections), titles);
}

void UIChooseMemberSearchController::searchBarTextDidBeginEditing(UISearchBar* bar)
{
    // Focusing the field again during a search must not store the results over the browsed
    // sections.
    if (isSearching)
        return;
    isSearching = true;
    bar->setShowsCancelButton(true, true);
    oldDataArray = dataArray();
    oldCharacters = arrayOfCharacters;
    listPlace_ = tableView()->contentOffset();
    searchDataArray = std::make_shared<QVariantList>(*dataArray());
    removeRefresh();
    setupRefresh();
}

// Looks the text up in the local database at each change, without a server request. Empty text
// gives an empty list, and `searchText` stays as the search key last set it.
void UIChooseMemberSearchController::textDidChange(UISearchBar* bar, const QString& text)
{
    if (!isSearching)
        return;
    ZQLog(QStringLiteral("textDidChange: text: %1 <--> searchText: %2").arg(bar->text(), text));
    searchDataArray = std::make_shared<QVariantList>();
    if (!text.isEmpty())
        if (const auto db = DBUtil::sharedDB())
            searchDataArray->append(db->loadUsersByZoneId(Utils::getQzId(), text));
    processSearchDatas(*searchDataArray);
    reloadFromTop();
}

void UIChooseMemberSearchController::searchBarSearchButtonClicked(UISearchBar* bar)
{
    searchText = bar->text();
    bar->resignFirstResponder();
    loadData();
}

void UIChooseMemberSearchController::searchBarCancelButtonClicked(UISearchBar* bar)
{
    dropLoads();
    // Cleared before the field is emptied, so a text change reported by setText is ignored by
    // textDidChange.
    isSearching = false;
    searchText.clear();
    bar->setText(QString());
    bar->setShowsCancelButton(false, true);
    // These may be newer than what was stored on focus, since showSections writes a browse load
    // that ends during the search into the same two fields.
    if (oldDataArray)
        ChooseMemberController::showSections(oldDataArray, oldCharacters);
    oldDataArray.reset();
    searchDataArray.reset();
    removeRefresh();
    setupRefresh();
    reloadAtPlace(tableView(), listPlace_);
    bar->resignFirstResponder();
}

// Results form one section without a letter, so the header, its title and the side index all
// vanish while searching.
double UIChooseMemberSearchController::heightForHeaderInSection(UITableView*, int)
{
    return isSearching ? 0 : kSearchHeaderHeight;
}

QString UIChooseMemberSearchController::titleForHeaderInSection(UITableView* table, int section)
{
    return isSearching ? QString() : ChooseMemberController::titleForHeaderInSection(table, section);
}

QStringList UIChooseMemberSearchController::sectionIndexTitlesForTableView(UITableView* table)
{
    return isSearching ? QStringList() : ChooseMemberController::sectionIndexTitlesForTableView(table);
}
