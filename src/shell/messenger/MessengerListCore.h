#pragma once

#include "shell/messenger/UIMainViewControllerDelegate.h"

#include <QColor>
#include <QPointF>
#include <QString>
#include <QVariantMap>

class QObject;
class UITableView;
class UITableViewCell;
class UIViewController;
struct IndexPath;
struct Notification;

// What the two messenger list bases share: the title operations, the paging
// state (`page`, `loadingType`) with its pull-down and pull-up decorations,
// the keyboard's room below the table, the empty-data view and the bar
// colours. The base that mixes it in names its screen, table and row count.
// Main thread only.
class MessengerListCore : public UIMainViewControllerDelegate {
public:
    static constexpr double kTopBarsHeight = 64;
    static constexpr double kRowHeight = 44;
    // The rows the base answers itself, for a screen that answers no cells.
    static constexpr const char* kRowIdentifier = "MessengerListRow";
    static constexpr const char* kDefaultTitle = "Corvane营销";

    virtual ~MessengerListCore() = default;

    QString emptyTitle;
    UIImage emptyImage;
    double bottomOff = 0;
    bool needReLoading = false;
    int needReLoadingType = 0;
    bool isLoading = false;
    QString showTitle;
    int page = 0;
    int loadingType = 0;
    QVariantMap dataDic;

    // --- Hooks with their base behaviour.
    void initNavBar() override;
    virtual void initTitle(const QString& title);
    void initTitleCustom(const QString& title) override;
    void setNavTitle(const QString& title) override;
    void setTitleView(UIView* view) override;
    void setupRefresh() override;
    void removeRefresh() override;
    bool needHeaderRefreshing() override { return true; }
    bool needFooterRefreshing() override { return true; }
    bool needAdjustTableViewByKeyboard() override { return true; }
    void headerRefreshing() override;
    void footerRefreshing() override;
    void loadData() override;
    void loadMoreData() override;
    void endLoading(bool pageArrived) override;
    UIImage barBgImageNew() override;
    virtual void keyboardWillChangeFrame(const Notification& notification);
    // Reloads the table with a new list (a search's results) and shows it
    // from its first row, however far the previous list was scrolled.
    void reloadFromTop() { reloadFromTop(listTable()); }
    static void reloadFromTop(UITableView* table);
    // Reloads the table with the list a cancelled search gives back and
    // shows it where it stood when the search began (`place`, the offset
    // kept then), as far as the list still reaches.
    static void reloadAtPlace(UITableView* table, const QPointF& place);
    // An image 1 point wide and 100 high filled with the colour; null for none.
    static UIImage buttonImageFromColor(const QColor& color);

protected:
    virtual UIViewController* listScreen() = 0;
    virtual UITableView* listTable() = 0;
    virtual int listRowCount() = 0;

    // The paging reset of view loading: page 1, idle.
    void resetPaging();
    // The base's table answers. An empty list has no row; once a page arrived
    // its table shows the empty-data view (emptyTitle, emptyImage) as its
    // background, in the room below its header, and so hides its load-more
    // footer until rows come.
    int emptyAwareRowCount(UITableView* tableView);
    UITableViewCell* plainRow(UITableView* tableView, const IndexPath& indexPath);
    // Appearing and disappearing: the bar colours and the keyboard observation.
    void applyNewBarColours();
    void restoreBarColours();
    void startObservingKeyboard();
    void stopObservingKeyboard();
};
