#pragma once

#include "im/choosers/ChooseMemberController.h"
#include "toolkit/waits/ScreenWait.h"
#include "ui/UISearchBar.h"

#include <QPointF>

// The colleague chooser with a search bar over its source bar. Typing shows
// the stored colleagues whose name, pinyin, short pinyin or e-mail holds the
// text, as one section without header or index; the search key asks the
// server for up to 100 matches ("user/getUserListInQZ"), stores them and
// shows them sorted; the cancel key puts the sections and the pull-down back.
// The server search's wait leaves the bars free (the cancel key, back), and
// ends when the screen goes away. Choosing works on the results as on the
// full list.
class UIChooseMemberSearchController : public ChooseMemberController, public UISearchBarDelegate {
    Q_OBJECT
public:
    static constexpr double kSearchHeaderHeight = 26;
    static constexpr int kSearchCount = 100;

    explicit UIChooseMemberSearchController(QObject* parent = nullptr);
    ~UIChooseMemberSearchController() override;

    // Pushes a search chooser in mode 0 (start a chat) on `from`'s
    // navigation stack, the tab bar hidden; null without a stack.
    static UIChooseMemberSearchController* startChat(UIViewController* from);

    std::shared_ptr<QVariantList> searchDataArray;
    std::shared_ptr<QVariantList> oldDataArray;
    QStringList oldCharacters;
    QString searchText;
    bool isSearching = false;
    int searchPage = 1;
    UISearchBar* searchBar() const { return searchBar_; }

    bool prevInit() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void initTopToolbarView() override;
    void cancelChoose();
    void loadData() override;
    void loadMoreData() override;
    void loadSearchData();
    void processSearchDatas(const QVariantList& list);
    bool needHeaderRefreshing() override { return !isSearching; }

    void searchBarTextDidBeginEditing(UISearchBar* searchBar) override;
    void textDidChange(UISearchBar* searchBar, const QString& text) override;
    void searchBarSearchButtonClicked(UISearchBar* searchBar) override;
    void searchBarCancelButtonClicked(UISearchBar* searchBar) override;

    double heightForHeaderInSection(UITableView* tableView, int section) override;
    QString titleForHeaderInSection(UITableView* tableView, int section) override;
    QStringList sectionIndexTitlesForTableView(UITableView* tableView) override;

protected:
    void showSections(std::shared_ptr<QVariantList> sections, const QStringList& titles) override;
    // Drops every load or search on its way: its reply will change nothing.
    void dropLoads();

private:
    QPointer<UISearchBar> searchBar_;
    ScreenWait searchWait_;
    // The load under way is a server search (its wait is searchWait_).
    bool searchRunning_ = false;
    // Where the list stood when the search began: the cancel key returns there.
    QPointF listPlace_;
};
