#pragma once

#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

#include <QPointer>
#include <QVariantMap>

class UIAvatarImageView;
class UILabel;
class UIMenuTableView;

// Receives the menu's choice and its leaving the window.
class UIMenuTableViewDelegate {
public:
    virtual ~UIMenuTableViewDelegate() = default;
    virtual void menuTableViewDidSelectMenuItem(UIMenuTableView* /*menu*/, const IndexPath& /*indexPath*/) {}
    virtual void menuTableViewDismissMenuItem(UIMenuTableView* /*menu*/) {}
};

// The full-window layer that unrolls a menu table from an offset and rolls
// it up again; a tap above the menu rolls it up.
class UIMenuViewContainner : public UIView {
    Q_OBJECT
public:
    explicit UIMenuViewContainner(QWidget* parent = nullptr);
    ~UIMenuViewContainner() override;

    UIView* contentView() const { return contentView_; }

    void showMenu(double offsetY, UIView* contentView);
    // Rolls the menu up; once it is up the layer leaves the window and the
    // table's delegate hears of the dismissal.
    void hideMenuAnimation();

private:
    void animationDidStop();
    void hideMenu();

    QPointer<UIView> contentView_;
    bool hiding_ = false;
};

// A row: a check mark (highlighted while selected), a title, a separator and a
// hidden flag. The cell's layout pass only sizes its content view to the row;
// the four views keep the frames the cell gave them.
class UIMenuTableViewCell : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "menucell";

    explicit UIMenuTableViewCell(CellStyle style = CellStyle::Default, const QString& reuseIdentifier = {},
                                 QWidget* parent = nullptr);
    ~UIMenuTableViewCell() override;

    UIAvatarImageView* avatarImageView() const { return avatarImageView_; }
    UILabel* titleLabel() const { return titleLabel_; }
    UILabel* rightTitleLabel() const { return nullptr; }
    UIView* separatorView() const { return separatorView_; }
    UIView* flagView() const { return flagView_; }

private:
    UIAvatarImageView* avatarImageView_ = nullptr;
    UILabel* titleLabel_ = nullptr;
    UIView* separatorView_ = nullptr;
    UIView* flagView_ = nullptr;
};

// A drop-down menu of titled items with a check mark, dropped over the whole
// window below an offset; choosing an item checks it, tells the delegate and
// rolls the menu up. Each item is a dictionary {"title", "selected"}.
class UIMenuTableView : public UITableView, public UITableViewDataSource, public UITableViewDelegate {
    Q_OBJECT
public:
    explicit UIMenuTableView(const QRectF& frame = {}, Style style = Style::Plain, QWidget* parent = nullptr);
    ~UIMenuTableView() override;

    QList<QVariantMap> menuItems;
    UIMenuViewContainner* menuViewContainner() const { return menuViewContainner_; }
    UIMenuTableViewDelegate* menuDelegate() const { return menuDelegate_; }
    void setMenuDelegate(UIMenuTableViewDelegate* delegate) { menuDelegate_ = delegate; }

    void showMenu(double offsetY);
    void hideMenu();

    using UITableView::cellForRowAtIndexPath;
    using UITableView::numberOfRowsInSection;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didDeselectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    void initInner();
    void markRow(const IndexPath& indexPath, bool selected);

    QPointer<UIMenuViewContainner> menuViewContainner_;
    UIMenuTableViewDelegate* menuDelegate_ = nullptr;
};
