#pragma once

#include "pickers/ZQSelectListViewController.h"
#include "ui/UISearchBar.h"

#include <QHash>
#include <QStringList>
#include <memory>

class ProgressHUD;
class ZQCompanyContactListParameter;

// The company address book: every colleague, filed A to Z (and "#") by the
// pinyin initial of the name, searched on the server, with entries for the
// department tree, the user's own department and the discussion groups.
// A picker on the selection base; in directory mode a tap opens the profile.
class ZQCompanyContactListController final : public ZQSelectListViewController, public UISearchBarDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCompanyContactListController";
    static constexpr double kGroupViewHeight = 124;
    static constexpr double kSectionHeaderHeight = 22;

    explicit ZQCompanyContactListController(QObject* parent = nullptr);
    ~ZQCompanyContactListController() override;

    UISearchBar* searchBar() const;
    const QStringList& sectionTitles() const { return sectionTitles_; }
    QString deptID() const { return deptID_; }
    // The people of each section title.
    QVariantList sectionPeople(const QString& title) const { return dataSource_.value(title); }

    void requestCompanyContact();
    // Files `people` under their initials and rebuilds the section titles.
    void sortDataArray(const QVariantList& people);
    // The people filed by initial, each section in the localized order of
    // names; a colleague without a name is renamed "＃" and filed under "#".
    static QHash<QString, QVariantList> fileByInitial(const QVariantList& people);
    // The index: the search entry, then "#" and the letters in use.
    static QStringList sectionTitlesOf(const QHash<QString, QVariantList>& sections);
    // The department browser at the top of the tree ("部门").
    void gotoDepartment();
    // The browser of the user's own department ("我的部门"), once a reply told it.
    void gotoMyDepartment();
    // Pushes the discussion-group list with this book's picker settings.
    void gotoDiscussionList();

    void initData() override;
    RecordPtr getCellModelForIndexPath(const IndexPath& indexPath) override;
    void replaceModel(const RecordPtr& model, const IndexPath& indexPath) override;
    void buildSelectFooter() override;
    void buildScrollViewSubView() override;
    void submitChoose(UIControl* sender) override;
    void headerRefreshing() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;
    QStringList sectionIndexTitlesForTableView(UITableView* tableView) override;

    void searchBarTextDidBeginEditing(UISearchBar* searchBar) override;
    void textDidChange(UISearchBar* searchBar, const QString& searchText) override;
    void searchBarSearchButtonClicked(UISearchBar* searchBar) override;
    void searchBarCancelButtonClicked(UISearchBar* searchBar) override;

private:
    UIView* createGroupViewForTableHeaderFooter();
    // Ticks follow the selection: each row's flag from selectedUsers and the locked list.
    void refreshTicks();
    QVariantList* rowsOfSection(int section);
    // Pushes a department browser with this book's selection; its block
    // closes the browser and hands the choice to this book's block.
    void openDepartment(const QString& deptID, const QString& title);
    // Under the translucent bar the table starts below it.
    void placeTable();

    std::shared_ptr<ZQCompanyContactListParameter> param_;
    QHash<QString, QVariantList> dataSource_;
    QStringList sectionTitles_;
    QVariantList allPeople_;
    QString deptID_;
    QString lastSearch_;
    bool indexHidden_ = false;
    QPointer<UISearchBar> searchBar_;
    QPointer<UIView> groupView_;
    QPointer<ProgressHUD> hud_;
};
