// The team member list's search field.
#include "im/choosers/UIGroupMembersSearchTableViewController.h"

#include "foundation/DebugLog.h"
#include "im/store/DBUtil.h"
#include "ui/UITableView.h"

UIGroupMembersSearchTableViewController::UIGroupMembersSearchTableViewController(QObject* parent)
    : UIGroupMembersTableViewController(parent)
{
}

UIGroupMembersSearchTableViewController::~UIGroupMembersSearchTableViewController() = default;

void UIGroupMembersSearchTableViewController::initTopToolbarView()
{
    setTopToolbarView(SectionListSearch::makeToolbar(view()->bounds().width(), this, searchBar));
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
    // The base would run loadDataInner and put the full sections in place of the results.
    if (isSearching)
        return;
    UIGroupMembersTableViewController::loadMoreData();
}

// Gathers the search fields in one place, so that begin and cancel work on the same set; the order
// must match the members of State.
SectionListSearch::State UIGroupMembersSearchTableViewController::searchState()
{
    return {isSearching, searchText, searchDataArray, oldDataArray, listPlace};
}

void UIGroupMembersSearchTableViewController::searchBarTextDidBeginEditing(UISearchBar* bar)
{
    SectionListSearch::begin(this, bar, searchState());
}

void UIGroupMembersSearchTableViewController::textDidChange(UISearchBar* bar, const QString& typed)
{
    ZQLog(QStringLiteral("textDidChange: text: %1 <--> searchText: %2").arg(bar ? bar->text() : QString(), typed));
    // An empty field skips the lookup, so `searchDataArray` keeps its last result; the table is
    // reloaded all the same.
    if (!typed.isEmpty()) {
        const auto db = DBUtil::sharedDB();
        // The database is asked at each change of the text, for this team only. Without a database
        // the result is empty, so matches of an earlier text do not linger.
        searchDataArray = db ? db->loadUsersByType(kTeamType, groupId, typed) : QVariantList();
        SectionListSearch::show(this, searchDataArray);
    }
    reloadFromTop();
}

void UIGroupMembersSearchTableViewController::searchBarSearchButtonClicked(UISearchBar* bar)
{
    searchText = bar->text();
    bar->resignFirstResponder();
    // While `isSearching` is set, loadData returns at once: the search key only notes the text and
    // closes the keyboard, and the matches found while typing stay.
    loadData();
}

void UIGroupMembersSearchTableViewController::searchBarCancelButtonClicked(UISearchBar* bar)
{
    SectionListSearch::cancel(this, bar, searchState());
}

double UIGroupMembersSearchTableViewController::heightForHeaderInSection(UITableView*, int)
{
    // Outside a search the headers are 26 high here, not the 20 of the plain member list.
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
    // The results are a single section, so 0 is the only section an index title could lead to.
    return isSearching ? 0 : UIGroupMembersTableViewController::sectionForSectionIndexTitle(table, title, index);
}
