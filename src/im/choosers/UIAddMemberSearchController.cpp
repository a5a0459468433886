#include "im/choosers/UIAddMemberSearchController.h"

#include "im/client/AUserService.h"
#include "im/store/BaseModel.h"
#include "im/store/ErrorModel.h"
#include "shell/messenger/MessengerListCore.h"
#include "ui/RefreshFooter.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UITableView.h"

namespace {
// The grouped-table background behind the bar's picture.
const QColor kSearchBarBackground(0xef, 0xef, 0xf4);
} // namespace

UIAddMemberSearchController::UIAddMemberSearchController(QObject* parent) : AddMemberController(parent) {}

UIAddMemberSearchController::~UIAddMemberSearchController() = default;

void UIAddMemberSearchController::prevInit()
{
    AddMemberController::prevInit();
    searchPage = 1;
    isSearching = false;
}

void UIAddMemberSearchController::initTopToolbarView()
{
    if (type != 3)
        return;
    auto* bar = new UISearchBar(QRectF(0, 0, view()->frame().width(), UISearchBar::kDefaultHeight));
    const QColor tint = Style::colorFromHex(QString::fromLatin1(kBarTint));
    bar->setTintColor(tint);
    // The cancel key was drawn before the tint changed.
    if (UIButton* cancel = bar->cancelButton())
        cancel->setTitleColor(tint);
    bar->setDelegate(this);
    bar->setBackgroundColor(kSearchBarBackground);
    bar->setBackgroundImage(UIImage::imageNamed(QStringLiteral("bgimg")));
    searchBar_ = bar;
    setTopToolbarView(bar);
}

std::shared_ptr<QVariantList> UIAddMemberSearchController::browsedRows()
{
    // A page of the department that arrives while results show goes to the
    // rows the cancel key puts back.
    return isSearching && oldDataArray ? oldDataArray : AddMemberController::browsedRows();
}

void UIAddMemberSearchController::loadData()
{
    if (!isSearching) {
        AddMemberController::loadData();
        return;
    }
    loadSearchData(1);
}

void UIAddMemberSearchController::loadMoreData()
{
    if (!isSearching) {
        AddMemberController::loadMoreData();
        return;
    }
    loadSearchData(searchPage + 1);
}

void UIAddMemberSearchController::loadSearchData(qint64 page)
{
    if (isLoading) {
        if (tableView() && tableView()->refreshFooter())
            tableView()->refreshFooter()->endRefreshing();
        return;
    }
    // Below the bar: the cancel key and back stay free while the search waits.
    searchWait_.startBelow(searchBar_);
    isLoading = true;
    if (!searchDataArray)
        searchDataArray = std::make_shared<QVariantList>();
    supersedeLoads();
    const int generation = loadGeneration();
    QPointer<UIAddMemberSearchController> self(this);
    AUserService::userListInQZ(
        BaseModel::integerValue(dataDic.value(QStringLiteral("id"))), page, kPageSize, searchText,
        [self, generation, page](const QVariant& value) {
            if (!self || generation != self->loadGeneration())
                return;
            self->endSearchLoad();
            if (value.isNull())
                return;
            const QVariantList found = value.toList();
            if (!self->searchDataArray || page == 1)
                self->searchDataArray = std::make_shared<QVariantList>();
            // An empty later page leaves the counter where it was, so the next pull-up asks for it again.
            if (!found.isEmpty() || page == 1)
                self->searchPage = page;
            self->searchDataArray->append(found);
            self->setDataArray(self->searchDataArray);
            // A search's first page is a new list; a further page goes on below.
            if (page == 1)
                MessengerListCore::reloadFromTop(self->tableView());
            else
                self->tableView()->reloadData();
        },
        [self, generation](const std::shared_ptr<ErrorModel>&) {
            if (self && generation == self->loadGeneration())
                self->endSearchLoad();
        });
}

void UIAddMemberSearchController::endSearchLoad()
{
    endLoadKeepingWait();
    searchWait_.end();
}

void UIAddMemberSearchController::viewWillDisappear(bool animated)
{
    // Back while a search waits: the wait is this screen's, not the one's below.
    searchWait_.end();
    AddMemberController::viewWillDisappear(animated);
}

void UIAddMemberSearchController::searchBarTextDidBeginEditing(UISearchBar* bar)
{
    if (!isSearching) {
        oldDataArray = dataArray();
        listPlace_ = tableView() ? tableView()->contentOffset() : QPointF();
    }
    isSearching = true;
    bar->setShowsCancelButton(true, true);
    searchDataArray = std::make_shared<QVariantList>(*dataArray());
}

void UIAddMemberSearchController::searchBarSearchButtonClicked(UISearchBar* bar)
{
    searchText = bar->text();
    bar->resignFirstResponder();
    loadData();
}

void UIAddMemberSearchController::searchBarCancelButtonClicked(UISearchBar* bar)
{
    // A search still under way is dropped: its reply changes nothing.
    if (isLoading) {
        supersedeLoads();
        endSearchLoad();
    }
    isSearching = false;
    searchText.clear();
    bar->setText(QString());
    bar->setShowsCancelButton(false, true);
    if (oldDataArray)
        setDataArray(oldDataArray);
    oldDataArray.reset();
    searchDataArray.reset();
    bar->resignFirstResponder();
    MessengerListCore::reloadAtPlace(tableView(), listPlace_);
}
