#pragma once

#include "device/ALAssetsLibrary.h"
#include "photos/QMAssets.h"
#include "ui/UITableView.h"
#include "ui/UIView.h"
#include "ui/WeakDelegate.h"

#include <QHash>
#include <QList>

class QMAssetsGroupsView;
class UIButton;

class QMAssetsGroupsViewDelegate {
public:
    virtual ~QMAssetsGroupsViewDelegate() = default;
    // The area under the list was touched.
    virtual void assetsGroupsViewDidCancel(QMAssetsGroupsView* groupsView);
    // A row was tapped (also the album already shown).
    virtual void assetsGroupsView(QMAssetsGroupsView* groupsView, const ALAssetsGroupRef& group);
};

// The album drop-down: at most four rows of 86 points, and under them a
// transparent area that closes the drop-down. Keeps per album (by persistent
// id) how many chosen photos were taken from it and marks those albums.
class QMAssetsGroupsView final : public UIView, public UITableViewDataSource, public UITableViewDelegate {
    Q_OBJECT
public:
    explicit QMAssetsGroupsView(const QRectF& frame, QWidget* parent = nullptr);
    ~QMAssetsGroupsView() override;

    QMAssetsGroupsViewDelegate* delegate() const;
    void setDelegate(QMAssetsGroupsViewDelegate* delegate);

    void setAssetsGroups(const QList<ALAssetsGroupRef>& groups);
    QList<ALAssetsGroupRef> assetsGroups() const;
    void setSelectedAssetCount(const QHash<QString, int>& counts);
    QHash<QString, int> selectedAssetCount() const;
    void addAssetSelected(const QMAssets& assets);
    void removeAssetSelected(const QMAssets& assets);
    // True when the album holds a chosen photo.
    bool selectAssetsGroup(const ALAssetsGroupRef& group) const;
    void cancelAssetsGroupSelect();

    UITableView* tableView() const { return tableView_; }
    UIButton* touchButton() const { return touchButton_; }
    int selectedIndexPathRow() const { return selectedRow_; }

    static constexpr double kRowHeight = 86;
    static constexpr int kMaxVisibleRows = 4;

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    WeakDelegate<QMAssetsGroupsViewDelegate> delegate_;
    QList<ALAssetsGroupRef> groups_;
    QHash<QString, int> counts_;
    int selectedRow_ = 0;
    UITableView* tableView_ = nullptr;
    UIButton* touchButton_ = nullptr;
};
