#include "im/centre/UIMenuTableView.h"

#include "toolkit/views/UIAvatarImageView.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UILabel.h"
#include "ui/UITapGestureRecognizer.h"
#include "ui/UIWindow.h"

namespace {
constexpr double kLayerWhiteAlpha = 0.05;
constexpr double kDefaultAnimation = 0.2;
constexpr double kCheckInset = 15;
constexpr double kFlagSide = 6;
const QString kSelectedKey = QStringLiteral("selected");
} // namespace

// --- The layer.

UIMenuViewContainner::UIMenuViewContainner(QWidget* parent) : UIView(parent) {}

UIMenuViewContainner::~UIMenuViewContainner() = default;

void UIMenuViewContainner::showMenu(double offsetY, UIView* contentView)
{
    UIWindow* window = UIApplication::sharedApplication().lastContentWindow();
    QColor white(Qt::white);
    white.setAlphaF(kLayerWhiteAlpha);
    setBackgroundColor(white);
    const QRectF whole = window ? QRectF(QPointF(0, 0), window->bounds().size())
                                : QRectF(0, 0, Style::kScreenWidth, Style::kScreenHeight);
    setFrame(whole);
    auto* tapArea = new UIView(whole);
    tapArea->setUserInteractionEnabled(true);
    tapArea->addGestureRecognizer(new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) { hideMenuAnimation(); }));
    addSubview(tapArea);
    addSubview(contentView);
    if (window)
        window->addSubview(this);
    contentView->setClipsToBounds(true);
    contentView->setFrame(QRectF(0, offsetY, whole.width(), 0));
    contentView_ = contentView;
    const QPointer<UIView> content(contentView);
    UIView::animate(kDefaultAnimation, [content, offsetY, whole] {
        if (content)
            content->setFrame(QRectF(0, offsetY, whole.width(), whole.height() - offsetY));
    });
}

void UIMenuViewContainner::hideMenuAnimation()
{
    if (hiding_ || !contentView_)
        return;
    hiding_ = true;
    const QPointer<UIView> content(contentView_);
    const QPointer<UIMenuViewContainner> self(this);
    UIView::animate(
        kDefaultAnimation,
        [content] {
            if (!content)
                return;
            QRectF frame = content->frame();
            frame.setHeight(0);
            content->setFrame(frame);
        },
        [self](bool) {
            if (self)
                self->animationDidStop();
        });
}

void UIMenuViewContainner::animationDidStop() { hideMenu(); }

void UIMenuViewContainner::hideMenu()
{
    // The table stays its owner's: it leaves the layer before the layer goes.
    auto* menu = qobject_cast<UIMenuTableView*>(contentView_.data());
    if (menu)
        menu->removeFromSuperview();
    hide();
    removeFromSuperview();
    if (menu && menu->menuDelegate())
        menu->menuDelegate()->menuTableViewDismissMenuItem(menu);
    deleteLater();
}

// --- A row.

UIMenuTableViewCell::UIMenuTableViewCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(style, reuseIdentifier, parent)
{
    // A new cell is a default row high until its table sizes it.
    const double h = contentView()->frame().height() > 0 ? contentView()->frame().height() : UITableView::kDefaultRowHeight;
    const double screenWidth = Style::kScreenWidth;
    const double side = h - 2 * kCheckInset;
    avatarImageView_ = new UIAvatarImageView(QRectF(kCheckInset, kCheckInset, side, side));
    avatarImageView_->setContentMode(ContentMode::Center);
    avatarImageView_->setImage(UIImage::imageNamed(QStringLiteral("icon_menu_check")));
    avatarImageView_->setHighlightedImage(UIImage::imageNamed(QStringLiteral("icon_menu_check_s")));
    titleLabel_ = new UILabel(QRectF(side + 30, 0, screenWidth - side - 20, 20));
    QRectF title = titleLabel_->frame();
    title.moveTop((h - title.height()) / 2);
    titleLabel_->setFrame(title);
    titleLabel_->setBackgroundColor(Qt::transparent);
    separatorView_ = new UIView(QRectF(0, h - 1, contentView()->frame().width(), 0.5));
    flagView_ = new UIView(QRectF(screenWidth - 20, 18, kFlagSide, kFlagSide));
    flagView_->setBackgroundColor(Qt::red);
    flagView_->setCornerRadius(kFlagSide / 2);
    flagView_->setClipsToBounds(true);
    flagView_->setHidden(true);
    for (UIView* view : {static_cast<UIView*>(avatarImageView_), static_cast<UIView*>(titleLabel_), separatorView_, flagView_})
        contentView()->addSubview(view);
}

UIMenuTableViewCell::~UIMenuTableViewCell() = default;

// --- The table.

UIMenuTableView::UIMenuTableView(const QRectF& frame, Style style, QWidget* parent) : UITableView(frame, style, parent)
{
    initInner();
}

UIMenuTableView::~UIMenuTableView()
{
    setDataSource(nullptr);
    setDelegate(nullptr);
}

void UIMenuTableView::initInner()
{
    setDataSource(this);
    setDelegate(this);
    // The menu is its maker's; showing it lends it to a layer for a while.
    setKeptByOwner(true);
    setSeparatorColor(Qt::transparent);
    registerClass<UIMenuTableViewCell>(QString::fromLatin1(UIMenuTableViewCell::kIdentifier));
}

void UIMenuTableView::showMenu(double offsetY)
{
    auto* layer = new UIMenuViewContainner;
    menuViewContainner_ = layer;
    setSeparatorInset(QMarginsF());
    layer->showMenu(offsetY, this);
}

void UIMenuTableView::hideMenu()
{
    if (menuViewContainner_)
        menuViewContainner_->hideMenuAnimation();
}

int UIMenuTableView::numberOfRowsInSection(UITableView* /*tableView*/, int /*section*/)
{
    return static_cast<int>(menuItems.size());
}

UITableViewCell* UIMenuTableView::cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    auto* cell = qobject_cast<UIMenuTableViewCell*>(
        tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(UIMenuTableViewCell::kIdentifier), indexPath));
    if (!cell || indexPath.row >= menuItems.size())
        return cell;
    QVariantMap& item = menuItems[indexPath.row];
    if (!item.contains(kSelectedKey))
        item.insert(kSelectedKey, false);
    cell->avatarImageView()->setHighlighted(item.value(kSelectedKey).toBool());
    cell->titleLabel()->setText(item.value(QStringLiteral("title")).toString());
    cell->titleLabel()->setBackgroundColor(Qt::transparent);
    const QPointF origin = cell->titleLabel()->frame().topLeft();
    cell->titleLabel()->sizeToFit();
    QRectF frame = cell->titleLabel()->frame();
    frame.moveTopLeft(origin);
    cell->titleLabel()->setFrame(frame);
    return cell;
}

void UIMenuTableView::markRow(const IndexPath& indexPath, bool selected)
{
    if (indexPath.row < 0 || indexPath.row >= menuItems.size())
        return;
    menuItems[indexPath.row].insert(kSelectedKey, selected);
    if (auto* cell = qobject_cast<UIMenuTableViewCell*>(UITableView::cellForRowAtIndexPath(indexPath)))
        cell->avatarImageView()->setHighlighted(selected);
}

void UIMenuTableView::didSelectRowAtIndexPath(UITableView* /*tableView*/, const IndexPath& indexPath)
{
    markRow(indexPath, true);
    if (menuDelegate_)
        menuDelegate_->menuTableViewDidSelectMenuItem(this, indexPath);
    hideMenu();
}

void UIMenuTableView::didDeselectRowAtIndexPath(UITableView* /*tableView*/, const IndexPath& indexPath)
{
    markRow(indexPath, false);
}
