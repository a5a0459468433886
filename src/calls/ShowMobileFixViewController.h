#pragma once

#include "shell/messenger/UIMainViewController.h"
#include "ui/UISearchBar.h"

#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

// Who receives the picked country: its name and its prefix as decimal
// digits without "+".
class ShowMobileDelegate {
public:
    virtual ~ShowMobileDelegate() = default;
    virtual void getCountryAndMobilePrefix(const QString& country, const QString& mobilePrefix) = 0;
};

// The dialling-prefix picker: the countries of the opener's list in pinyin
// letter sections with an index, searchable by name in the country
// database; a tapped row hands its country and prefix back and pops.
class ShowMobileFixViewController final : public UIMainViewController, public UISearchBarDelegate {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 44;

    explicit ShowMobileFixViewController(QObject* parent = nullptr);
    ~ShowMobileFixViewController() override;

    // Flat on opening; the sections (each a list of records) once grouped.
    QVariantList mobileArray;
    QVariantList oldArray;
    QVariantList searchArray;
    QStringList arrayOfCharacters;
    bool isSearching = false;
    QPointer<UISearchBar> searchBar;

    // Not owned; a receiver that has gone is told nothing.
    void setDelegate(ShowMobileDelegate* delegate);
    ShowMobileDelegate* delegate() const;

    void viewDidLoad() override;
    bool needHeaderRefreshing() override { return false; }
    bool needFooterRefreshing() override { return false; }
    void initNavBar() override;
    bool needSearchBar() const { return true; }
    void initTopToolbarView() override;
    void initBottomToolbarView() override {}
    void backBarButton();
    void back();
    void processDatas(const QVariantList& records);
    static QString stringByChinaese(const QString& text);
    // The prefix a row hands back: the leading digits of the stored prefix
    // as a number ("1-264" gives "1", "0044" gives "44").
    static QString prefixNumber(const QString& storedPrefix);

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    QString titleForHeaderInSection(UITableView* tableView, int section) override;
    QStringList sectionIndexTitlesForTableView(UITableView* tableView) override;
    int sectionForSectionIndexTitle(UITableView* tableView, const QString& title, int index) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

    void searchBarTextDidBeginEditing(UISearchBar* bar) override;
    void textDidChange(UISearchBar* bar, const QString& searchText) override;
    void searchBarSearchButtonClicked(UISearchBar* bar) override;
    void searchBarCancelButtonClicked(UISearchBar* bar) override;
    void searchBarTextDidEndEditing(UISearchBar* bar) override;

private:
    void endSearch();
    QVariantList section(int index) const;

    ShowMobileDelegate* delegate_ = nullptr;
    QPointer<QObject> delegateObject_;
    // Where the list stood when the search began: cancelling returns there.
    QPointF listPlace_;
};
