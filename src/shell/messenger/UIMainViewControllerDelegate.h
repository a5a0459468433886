#pragma once

#include "ui/UIImage.h"

#include <QColor>
#include <QString>

class UIView;

// The hooks a messenger list screen meets, every one optional; the bases
// give each its default behaviour and subclasses override what they need.
class UIMainViewControllerDelegate {
public:
    virtual ~UIMainViewControllerDelegate() = default;

    virtual void initNavBar() {}
    virtual void setTitleView(UIView* /*view*/) {}
    virtual bool prevInit() { return true; }
    virtual void loadData() {}
    virtual void loadMoreData() {}
    virtual void endLoading(bool /*pageArrived*/) {}
    virtual void setupRefresh() {}
    virtual void removeRefresh() {}
    virtual void setNavTitle(const QString& /*title*/) {}
    virtual void headerRefreshing() {}
    virtual void footerRefreshing() {}
    virtual void initTitleCustom(const QString& /*title*/) {}
    virtual bool needHeaderRefreshing() { return false; }
    virtual bool needFooterRefreshing() { return false; }
    virtual bool needAdjustTableViewByKeyboard() { return false; }
    virtual void loadDBData() {}
    virtual void loadMoreDBData() {}
    virtual void relayout() {}
    // An invalid colour (or a null image) means none.
    virtual QColor barTintColorNew() { return {}; }
    virtual UIImage barBgImageNew() { return {}; }
    virtual QColor barTintColorRestore() { return {}; }
    virtual UIImage barBgImageRestore() { return {}; }
};

// The table-screen variant: the same hooks; its base always gives relayout.
using UIMainTableViewControllerDelegate = UIMainViewControllerDelegate;
