// The team member list's search field.
#include "im/choosers/UIGroupMembersSearchTableViewController.h"

#include "foundation/DebugLog.h"
#include "im/store/DBUtil.h"
#include "toolkit/PinyinSections.h"
#include "ui/UIImage.h"
#include "ui/UITableView.h"

UIGroupMembersSearchTableViewController::UIGroupMembersSearchTableViewController(QObject* parent)
    : UIGroupMembersTableViewController(parent)
{
}

UIGroupMembersSearchTableViewController::~UIGroupMembersSearchTableViewController() = default;

void UIGroupMembersSearchTableViewController::initTopToolbarView()
{
    const double width = view()->bounds().width();
    auto* search = new UISearchBar(QRectF(0, 0, width, 44));
    search->setDelegate(this);
    search->setPlaceholder(QStringLiteral("搜索"));
    search->setBackgroundColor(Qt::transparent);
    search->setBackgroundImage(UIImage::imageNamed(QStringLiteral("bgimg")));
    searchBar = search;
    auto* top = new UIView(QRectF(0, 0, width, 44));
    top->addSubview(search);
    setTopToolbarView(top);
}

void UIGroupMembersSearchTableViewController::loadData()
{
    // While searching the list is the search result; nothing is loaded.
    if (isSearching)
        return;
    UIGroupMembersTableViewController::loadData();
}

void UIGroupMembersSearchTableViewController::loadMoreData()
{
    if (isSearching)
        return;
    UIGroupMembersTableViewController::loadMoreData();
}

void UIGroupMembersSearchTableViewController::searchBarTextDidBeginEditing(UISearchBar* bar)
{
    if (isSearching)
        return;
    isSearching = true;
    bar->setShowsCancelButton(true, true);
    oldDataArray = dataArray();
    searchDataArray = oldDataArray ? *oldDataArray : QVariantList();
    removeRefresh();
    setupRefresh();
}

void UIGroupMembersSearchTableViewController::textDidChange(UISearchBar* bar, const QString& typed)
{
    ZQLog(QStringLiteral("textDidChange: text: %1 <--> searchText: %2").arg(bar ? bar->text() : QString(), typed));
    if (!typed.isEmpty()) {
        const auto db = DBUtil::sharedDB();
        searchDataArray = db ? db->loadUsersByType(kTeamType, groupId, typed) : QVariantList();
        processSearchDatas();
    }
    tableView()->reloadData();
}

void UIGroupMembersSearchTableViewController::processSearchDatas()
{
    QVariantList sorted = searchDataArray;
    PinyinSections::sortByPinyin(sorted);
    setDataArray(std::make_shared<QVariantList>(QVariantList{QVariant(sorted)}));
}

void UIGroupMembersSearchTableViewController::searchBarSearchButtonClicked(UISearchBar* bar)
{
    searchText = bar->text();
    bar->resignFirstResponder();
    loadData();
}

void UIGroupMembersSearchTableViewController::searchBarCancelButtonClicked(UISearchBar* bar)
{
    isSearching = false;
    searchText.clear();
    bar->setText(QString());
    bar->setShowsCancelButton(false, true);
    if (oldDataArray)
        setDataArray(oldDataArray);
    oldDataArray.reset();
    searchDataArray.clear();
    removeRefresh();
    setupRefresh();
    tableView()->reloadData();
    bar->resignFirstResponder();
}

double UIGroupMembersSearchTableViewController::heightForHeaderInSection(UITableView*, int)
{
    return isSearching ? 0 : kSearchHeaderHeight;
}

QString UIGroupMembersSearchTableViewController::titleForHeaderInSection(UITableView* table, int section)
{
    return isSearching ? QString() : UIGroupMembersTableViewController::titleForHeaderInSection(table, section);
}

QStringList UIGroupMembersSearchTableViewController::sectionIndexTitlesForTableView(UITableView* table)
{
    return isSearching ? QStringList() : UIGroupMembersTableViewController::sectionIndexTitlesForTableView(table);
}

int UIGroupMembersSearchTableViewController::sectionForSectionIndexTitle(UITableView* table, const QString& title,
                                                                        int index)
{
    return isSearching ? 0 : UIGroupMembersTableViewController::sectionForSectionIndexTitle(table, title, index);
}
