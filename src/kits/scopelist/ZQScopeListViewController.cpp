/*
 * Keeps a list's scope and starts the list again when it changes. The scope comes from the title
 * menu, from the ownership segments or from the department picker. The menu and the picker keep
 * the code in `scope` and the pick in `selectSub` apart: setting one clears the other.
 * viewDidLoad() makes the title button that the menu hangs from, and menu() acts on what ScopeMenu
 * answers for a tapped row. Callbacks hold the list in a QPointer and drop what arrives after its
 * end.
 */
#include "kits/scopelist/ZQScopeListViewController.h"

#include "kits/scopelist/CrmAnalysisLook.h"
#include "records/ZQCustomerParamer.h"
#include "shell/ZQNothingView.h"
#include "shell/ZQTitleButton.h"
#include "toolkit/bars/WJSegmentedControl.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UIView.h"

namespace {

constexpr double kTitleFontSize = 17;
constexpr double kTitleButtonHeight = 30;
constexpr double kTitleArrowGap = 4;
constexpr double kSegmentHeight = 40;

} // namespace

ZQScopeListViewController::ZQScopeListViewController(QObject* parent) : ZQSearchListViewController(parent) {}

// The filter is a child screen and goes with the list.
ZQScopeListViewController::~ZQScopeListViewController() = default;

const QVariantList& ZQScopeListViewController::rows()
{
    // Static, because the method returns a reference and needs something lasting to refer to when
    // there is no array.
    static const QVariantList kNone;
    return dataArray() ? *dataArray() : kNone;
}

UIButton* ZQScopeListViewController::titleButton() const { return titleButton_.data(); }

QString ZQScopeListViewController::scopeCodeOfRow(qint64 row)
{
    switch (row) {
    case 0:
        return QStringLiteral("7");
    case 1:
        return QStringLiteral("1");
    case 2:
        return QStringLiteral("4");
    case 3:
        return QStringLiteral("2");
    // The department row and anything outside 0 to 3 have no code; menu() takes the empty string
    // as a reason not to reload.
    default:
        return QString();
    }
}

void ZQScopeListViewController::viewDidLoad()
{
    ZQSearchListViewController::viewDidLoad();
    hideExtraCellLineForTableView(tableView());
    // Set before the early return, so a list without the filter starts on "7" as well.
    scope = scopeCodeOfRow(0);
    if (!showsTypeChoose())
        return;
    auto* button = new UIButton(UIButton::ButtonType::Custom);
    button->titleLabel()->setFont(Style::boldSystemFont(kTitleFontSize));
    button->setTitleColor(Style::titleColor(), UIControl::StateNormal);
    ZQTitleButton::setDropDownArrows(button);
    QPointer<ZQScopeListViewController> self(this);
    button->addTarget(
        this,
        [self] {
            if (self)
                self->typeChooseButtonTapped();
        },
        UIControl::TouchUpInside);
    // Has to be stored before setTitleText() runs below, which does nothing while there is no
    // button.
    titleButton_ = button;
    setTitleViewWithButton(button);
    // Every list starts on all objects in reach.
    setTitleText(QStringLiteral("全部%1").arg(ScopeMenu::nounOfKind(typeChooseObjType())));
}

void ZQScopeListViewController::setTitleText(const QString& text)
{
    if (!titleButton_)
        return;
    titleButton_->setTitle(text, UIControl::StateNormal);
    // The insets left from the previous title are cleared before measuring, so that sizeToFit()
    // starts from the plain layout each time.
    titleButton_->setTitleEdgeInsets(QMarginsF());
    titleButton_->setImageEdgeInsets(QMarginsF());
    titleButton_->sizeToFit();
    QRectF frame = titleButton_->frame();
    frame.setHeight(kTitleButtonHeight);
    frame.setWidth(frame.width() + kTitleArrowGap);
    titleButton_->setFrame(frame);
    // The arrow follows the scope's name rather than leading it.
    const double arrowWidth = titleButton_->currentImage().size().width();
    // With a fitted width of 100 and an arrow of 10, the frame becomes 104 wide and the title part
    // 104 - 10 - 4 = 90. The title then moves left by 10 and the arrow right by 94, which leaves
    // the gap of 4 between them. Each inset pair has opposite signs, so it shifts the content
    // without squeezing it.
    const double titleWidth = frame.width() - arrowWidth - kTitleArrowGap;
    titleButton_->setTitleEdgeInsets(QMarginsF(-arrowWidth, 0, arrowWidth, 0));
    titleButton_->setImageEdgeInsets(QMarginsF(titleWidth + kTitleArrowGap, 0, -(titleWidth + kTitleArrowGap), 0));
}

bool ZQScopeListViewController::isTypeChooseOpen() const { return scopeMenu_.isOpen(); }

void ZQScopeListViewController::typeChooseButtonTapped()
{
    scopeMenu_.toggle(this, typeChooseObjType(), titleButton_, scopeTapped());
}

// Unlike the button's action, this makes a new menu even when one is already open.
void ZQScopeListViewController::openTypeChoose() { scopeMenu_.open(this, typeChooseObjType(), titleButton_, scopeTapped()); }

ScopeMenu::Tapped ZQScopeListViewController::scopeTapped()
{
    const QPointer<ZQScopeListViewController> self(this);
    return [self](qint64 row, const QString& title) {
        if (self)
            self->menu(row, title);
    };
}

void ZQScopeListViewController::closeTypeChoose() { scopeMenu_.close(titleButton_); }

void ZQScopeListViewController::menu(qint64 didSelectedRowAtIndex, const QString& title)
{
    // By the time this returns, the menu is closed and the title already changed where it should
    // be; what remains is the scope itself.
    const ScopeMenu::Chosen chosen = scopeMenu_.choose(didSelectedRowAtIndex, title, titleButton_,
                                                       [this](const QString& text) { setTitleText(text); });
    if (chosen.choice == ScopeMenu::Choice::Department) {
        chooseDepartmentScope();
        return;
    }
    // The row already shown answers Unchanged, and a row without a code brings an empty one; in
    // both cases the scope stays and nothing reloads.
    if (chosen.choice != ScopeMenu::Choice::Scope || chosen.code.isEmpty())
        return;
    scope = chosen.code;
    // An earlier department pick must go, or it would stand beside the new code. After a tap on
    // row 2, for example, `scope` is "4" and `selectSub` is null.
    selectSub.reset();
    reloadFromFirstPage();
}

void ZQScopeListViewController::reloadFromFirstPage() { setupHeaderRefresh(true, true); }

// --- What the lists share ------------------------------------------------------

void ZQScopeListViewController::showFilteredRows(const QVariantList& found)
{
    searching = true;
    // The header is not put back here. A list with segments gets it back by calling
    // showOwnershipSegments() again, which reuses the same control.
    if (UITableView* table = tableView())
        table->setTableHeaderView(nullptr);
    searchResults = found;
    showEmptyState(searchResults.isEmpty());
    setTableViewWithResultArray(searchResults);
}

void ZQScopeListViewController::showEmptyState(bool empty)
{
    if (UITableView* table = tableView())
        table->setBackgroundView(empty ? nothingView() : nullptr);
}

WJSegmentedControl* ZQScopeListViewController::ownershipSegments() const { return ownershipSegments_.data(); }

void ZQScopeListViewController::showOwnershipSegments(int tag)
{
    UITableView* table = tableView();
    if (!table)
        return;
    // Only the first call builds the control and sets the scope; later calls just put it back over
    // the table, so the chosen segment and its scope survive.
    if (!ownershipSegments_) {
        const double width = UIScreen::mainScreen().bounds().width();
        auto* segmented = WJSegmentedControl::segmentedControl(QRectF(0, 0, width, kSegmentHeight),
                                                                {QStringLiteral("我负责"), QStringLiteral("我参与")});
        segmented->setTag(tag);
        segmented->setKeptByOwner(true);
        // A hairline along the lower edge: with a height of 40 it starts at 39.5.
        auto* line = new UIView(QRectF(0, kSegmentHeight - 0.5, width, 0.5));
        line->setBackgroundColor(Style::themeColor());
        segmented->addSubview(line);
        QPointer<ZQScopeListViewController> self(this);
        segmented->setIndexChangeBlock([self](int index) {
            if (!self)
                return;
            // The scope is written before the hook runs, so an override of
            // ownershipSegmentChanged() already reads the new code.
            self->scope = index == 0 ? QStringLiteral("1") : QStringLiteral("4");
            self->ownershipSegmentChanged();
        });
        ownershipSegments_ = segmented;
        // Replaces the "7" from viewDidLoad(). The base viewDidLoad() must therefore have run
        // before the first call, or it would overwrite this.
        scope = QStringLiteral("1");
    }
    table->setTableHeaderView(ownershipSegments_.data());
}

void ZQScopeListViewController::pickDepartmentScope()
{
    QPointer<ZQScopeListViewController> self(this);
    CrmAnalysisLook::pushScopePicker(
        this, false,
        [self](const std::shared_ptr<ZQFrontPageParamSubModel>& choice) {
            // A null choice changes nothing: title, scope and rows stay as they were.
            if (!self || !choice)
                return;
            self->selectSub = choice;
            self->setTitleText(choice->name());
            // Cleared so that the pick alone describes the scope; the next menu row or segment
            // sets a code again.
            self->scope.clear();
            self->reloadFromFirstPage();
        },
        true);
}
