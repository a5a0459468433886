/*
 * Lets search results take the place of a sectioned list and puts the sections back on cancel. The
 * functions keep nothing themselves: State refers to the screen's own fields, which begin fills
 * and cancel restores from and clears. begin has to come before show, because show replaces the
 * data array that begin keeps aside.
 */
#include "im/choosers/SectionListSearch.h"

#include "shell/messenger/MessengerListCore.h"
#include "shell/messenger/UIMainViewController.h"
#include "toolkit/text/PinyinSections.h"
#include "ui/UIImage.h"
#include "ui/UISearchBar.h"
#include "ui/UITableView.h"

namespace SectionListSearch {

UIView* makeToolbar(double width, UISearchBarDelegate* delegate, QPointer<UISearchBar>& field, const QColor& tint)
{
    auto* search = new UISearchBar(QRectF(0, 0, width, 44));
    search->setDelegate(delegate);
    search->setPlaceholder(QStringLiteral("搜索"));
    if (tint.isValid())
        search->setTintColor(tint);
    search->setBackgroundColor(Qt::transparent);
    search->setBackgroundImage(UIImage::imageNamed(QStringLiteral("bgimg")));
    field = search;
    auto* top = new UIView(QRectF(0, 0, width, 44));
    top->addSubview(search);
    return top;
}

bool begin(UIMainViewController* list, UISearchBar* bar, const State& state)
{
    // A second begin would keep search results as if they were the sections.
    if (state.isSearching)
        return false;
    state.isSearching = true;
    bar->setShowsCancelButton(true, true);
    // Keeping the pointer is enough, since show installs a new array and leaves this one alone.
    state.oldDataArray = list->dataArray();
    state.listPlace = list->tableView()->contentOffset();
    state.searchDataArray = state.oldDataArray ? *state.oldDataArray : QVariantList();
    list->removeRefresh();
    list->setupRefresh();
    return true;
}

void show(UIMainViewController* list, const QVariantList& results)
{
    QVariantList sorted = results;
    PinyinSections::sortByPinyin(sorted);
    list->setDataArray(std::make_shared<QVariantList>(QVariantList{QVariant(sorted)}));
}

void cancel(UIMainViewController* list, UISearchBar* bar, const State& state)
{
    state.isSearching = false;
    state.searchText.clear();
    bar->setText(QString());
    bar->setShowsCancelButton(false, true);
    if (state.oldDataArray)
        list->setDataArray(state.oldDataArray);
    state.oldDataArray.reset();
    state.searchDataArray.clear();
    list->removeRefresh();
    list->setupRefresh();
    // The place was measured in the full list, so the sections must be back before the table
    // returns to it.
    MessengerListCore::reloadAtPlace(list->tableView(), state.listPlace);
    bar->resignFirstResponder();
}

} // namespace SectionListSearch
