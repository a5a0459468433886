#pragma once

#include "ui/UIViewController.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

class UIButton;
class UITableView;
class UITableViewCell;
class ZQNothingView;

// The base of nearly every screen: the paging fields that list screens
// share, an empty-state view, builders of navigation-bar items, two table
// helpers and delayed pops, and the two settings the navigation controller
// reads when the screen is pushed and shown.
class ZQBaseViewController : public UIViewController {
    Q_OBJECT
public:
    // A screen's own action, sent by the bar items the builders make.
    using Action = std::function<void()>;

    explicit ZQBaseViewController(QObject* parent = nullptr);
    ~ZQBaseViewController() override;

    // Made in view loading: screen width, the height below the top bars. Not
    // added to any view; the screen shows it as a table's background itself.
    ZQNothingView* iNothingView() const;

    // The rows the screen shows; never null: reading it while unset makes
    // and keeps an empty list. Shared, so a list handed to another screen is
    // the same object.
    std::shared_ptr<QVariantList> dataArray();
    void setDataArray(std::shared_ptr<QVariantList> rows);

    qint64 totalPage = 0;
    qint64 currentPage = 0;
    qint64 numberPerPage = 0;
    QString scope;
    QString timestamp;
    double aAlpha = 0;

    bool needHeaderRefresh() const { return needHeaderRefresh_; }
    virtual void setNeedHeaderRefresh(bool need) { needHeaderRefresh_ = need; }
    bool needFooterRefresh() const { return needFooterRefresh_; }
    virtual void setNeedFooterRefresh(bool need) { needFooterRefresh_ = need; }

    // Swipe-back is off while this screen is the one shown.
    bool canNotSlideToPop() const { return canNotSlideToPop_; }
    void setCanNotSlideToPop(bool off) { canNotSlideToPop_ = off; }
    // The back item the navigation controller gives it when pushed: 0 the
    // back image, 1 the text "取消", other values leave the screen's own item.
    quint64 leftBarButtonItemType() const { return leftBarButtonItemType_; }
    void setLeftBarButtonItemType(quint64 type) { leftBarButtonItemType_ = type; }

    // --- Bar items. Each makes a button sending `action` (this screen's own)
    // and makes it the only left or right item.
    void setLeftBarItemWithImageName(const QString& imageName, Action action);
    void setRightBarItemWithImageName(const QString& imageName, Action action);
    void setLeftBarItemWithImageName(const QString& imageName, const QString& highLightImageName, Action action);
    void setRightBarItemWithImageName(const QString& imageName, const QString& highLightImageName, Action action);
    // A 60 x 30 button whose label (dark grey, 15 points) is cut by the frame.
    void setleftBarItemWithTitle(const QString& title, Action action);
    void setRightBarItemWithTitle(const QString& title, Action action);
    void setTitleViewWithWithName(const QString& name, Action action);
    void setTitleViewWithButton(UIButton* button);
    // Hides the back button behind an empty 1 x 1 item.
    void deleteBackButton();

    // --- Tables.
    void hideExtraCellLineForTableView(UITableView* tableView);
    // Adds one more 0.5-point line to the cell itself at (x, y - 0.5).
    void addLineForCell(UITableViewCell* cell, double seprartorOriginX, double seprartorVY);

    // --- Navigation.
    void back();
    // Pops (to the root) 0.5 s later on the main queue; the navigation
    // controller's own operations pop at once.
    void popViewControllerAnimated(bool animated);
    void popToRootViewControllerAnimated(bool animated);
    double heightForNavigationBar();
    double heightForStatusBar() const;

    void viewDidLoad() override;

    // The height below the top bars on this system (screen height less 64
    // from system version 7 on, less 44 before).
    static double heightBelowTopBars();

private:
    UIButton* imageItemButton(const QString& imageName, Action action);
    UIButton* imagePairItemButton(const QString& imageName, const QString& highLightImageName, Action action);
    UIButton* titleItemButton(const QString& title, int alignment, Action action);
    void setLeftButton(UIButton* button);
    void setRightButton(UIButton* button);

    QPointer<ZQNothingView> iNothingView_;
    std::shared_ptr<QVariantList> dataArray_;
    bool needHeaderRefresh_ = false;
    bool needFooterRefresh_ = false;
    bool canNotSlideToPop_ = false;
    quint64 leftBarButtonItemType_ = 0;
};
