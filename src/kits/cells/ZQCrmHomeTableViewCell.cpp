/*
 * Builds menu rows with an icon, a title and a chevron, and handles the short tapped look of a
 * row. menuRow reuses a cell from the table or makes one through the registry, then sets its icon
 * and title. markTapped colours the chevron at once and leaves a delayed step that restores it and
 * deselects the row. sectionGap gives the plain coloured view between sections.
 */
#include "kits/cells/ZQCrmHomeTableViewCell.h"

#include "toolkit/base/DelayedSteps.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITableView.h"

#include <QPointer>

namespace {

const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(ZQCrmHomeTableViewCell::kResourceName),
                                                       [](QObject*) -> UIView* { return new ZQCrmHomeTableViewCell; });

constexpr double kMargin = 15;
constexpr double kIconSide = 36;
constexpr double kIconGap = 12;
constexpr double kArrowWidth = 20;
constexpr double kArrowHeight = 30;
constexpr double kTitleFontSize = 16;
constexpr double kArrowFontSize = 24;
const QString kArrowText = QStringLiteral("›");
const QString kTappedHex = QStringLiteral("#f7f7f7");
const QString kGapHex = QStringLiteral("#efeef4");
constexpr double kArrowResetSeconds = 1.0;

} // namespace

ZQCrmHomeTableViewCell::ZQCrmHomeTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(CellStyle::Default, reuseIdentifier, parent)
{
    auto* icon = new UIImageView;
    contentView()->addSubview(icon);
    headImageView_ = icon;

    auto* title = new UILabel;
    title->setFont(Style::systemFont(kTitleFontSize));
    title->setTextColor(Style::titleColor());
    contentView()->addSubview(title);
    titleLabel_ = title;

    // Drawn as a chevron that turns the theme colour while selected; a tap
    // anywhere on the row belongs to the row.
    auto* arrow = new UIButton(UIButton::ButtonType::Custom);
    // The chevron is text, so the title colours per state do the recolouring and markTapped only
    // has to switch the selected state.
    arrow->setTitle(kArrowText, UIControl::StateNormal);
    arrow->setTitleColor(Style::lightGrayColor(), UIControl::StateNormal);
    arrow->setTitleColor(Style::themeColor(), UIControl::StateSelected);
    arrow->titleLabel()->setFont(Style::systemFont(kArrowFontSize));
    arrow->setUserInteractionEnabled(false);
    contentView()->addSubview(arrow);
    arrowBtn_ = arrow;
}

ZQCrmHomeTableViewCell::~ZQCrmHomeTableViewCell() = default;

UIImageView* ZQCrmHomeTableViewCell::headImageView() const { return headImageView_.data(); }

UILabel* ZQCrmHomeTableViewCell::titleLabel() const { return titleLabel_.data(); }

UIButton* ZQCrmHomeTableViewCell::arrowBtn() const { return arrowBtn_.data(); }

void ZQCrmHomeTableViewCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    if (headImageView_)
        headImageView_->setFrame(QRectF(kMargin, (bounds.height() - kIconSide) / 2, kIconSide, kIconSide));
    // Worked out even without an arrow, because the title's width depends on it. At a width of 320
    // the arrow starts at 285 and the title at 63, which leaves the title 222.
    const double arrowX = bounds.width() - kMargin - kArrowWidth;
    if (arrowBtn_)
        arrowBtn_->setFrame(QRectF(arrowX, (bounds.height() - kArrowHeight) / 2, kArrowWidth, kArrowHeight));
    const double titleX = kMargin + kIconSide + kIconGap;
    if (titleLabel_)
        titleLabel_->setFrame(QRectF(titleX, 0, arrowX - titleX, bounds.height()));
}

UITableViewCell* ZQCrmHomeTableViewCell::menuRow(UITableView* table, QObject* owner, const QString& title,
                                                 const QString& imageName)
{
    const QString identifier = QString::fromLatin1(kResourceName);
    // The cast also gives null for a cell of another class under this identifier, and a new one is
    // then made.
    auto* cell = qobject_cast<ZQCrmHomeTableViewCell*>(table->dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = ResourceRegistry::shared().makeView<ZQCrmHomeTableViewCell>(identifier, owner);
        // The table still gets a row when the registry makes none: a plain cell, without icon or
        // title.
        if (!cell)
            return new UITableViewCell(UITableViewCell::CellStyle::Default, identifier);
        // Done only for a new cell; a reused one still has its selected background.
        auto* tapped = new UIView(cell->frame());
        tapped->setBackgroundColor(Style::colorFromHex(kTappedHex));
        cell->setSelectedBackgroundView(tapped);
    }
    // Set on every call, since a reused cell still shows the icon and title of its earlier row.
    cell->headImageView()->setImage(UIImage::imageNamed(imageName));
    cell->titleLabel()->setText(title);
    return cell;
}

UIView* ZQCrmHomeTableViewCell::sectionGap(double width, double height)
{
    // Made without a parent; the caller has to place it.
    auto* gap = new UIView(QRectF(0, 0, width, height));
    gap->setBackgroundColor(Style::colorFromHex(kGapHex));
    return gap;
}

void ZQCrmHomeTableViewCell::markTapped(UITableView* table, const IndexPath& indexPath, DelayedSteps& steps)
{
    // The cast gives null when the table has no cell for the row or holds the plain fallback cell.
    // The arrow is skipped then, but the row is still deselected later.
    auto* cell = qobject_cast<ZQCrmHomeTableViewCell*>(table->cellForRowAtIndexPath(indexPath));
    if (cell && cell->arrowBtn())
        cell->arrowBtn()->setSelected(true);
    // The table or the cell may be destroyed within the second, so the step holds QPointers and
    // checks each; the index path is copied.
    QPointer<UITableView> guardedTable(table);
    QPointer<ZQCrmHomeTableViewCell> guardedCell(cell);
    steps.after(kArrowResetSeconds, [guardedTable, guardedCell, indexPath] {
        // The cell is the one that was tapped, not looked up again, so its arrow is reset even if
        // the table has since given it to another row.
        if (guardedCell && guardedCell->arrowBtn())
            guardedCell->arrowBtn()->setSelected(false);
        if (guardedTable)
            guardedTable->deselectRowAtIndexPath(indexPath, true);
    });
}
