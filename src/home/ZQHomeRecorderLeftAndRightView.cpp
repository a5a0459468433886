/*
 * Holds two home-screen overlays in one class; setH_isLeft decides which subviews are built. The
 * company panel is its own table's data source and delegate: it copies the stored rows into
 * h_arrayList_ and draws them, and a tapped row leads to a switch or an alert. The alert's answer
 * returns to alertView and may withdraw the application kept in h_currentModel_.
 * ZQChangeCompanySteps carries out the switch, the alerts and the withdrawal. The quick panel
 * gives a bubble menu six tagged buttons and turns their taps into delegate calls.
 */
#include "home/ZQHomeRecorderLeftAndRightView.h"

#include "home/ZQHomeUpMenuView.h"
#include "records/CRMUser.h"
#include "records/ZQCustomerModel.h"
#include "routes/CustomerRoutes.h"
#include "routes/DealRoutes.h"
#include "shell/ZQChangeCompanySteps.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIScreen.h"

namespace {

QSizeF screenSize() { return UIScreen::mainScreen().bounds().size(); }

} // namespace

ZQHomeRecorderLeftViewTableViewCell::ZQHomeRecorderLeftViewTableViewCell(QWidget* parent)
    : UITableViewCell(CellStyle::Default, QString::fromLatin1(kReuseIdentifier), parent)
{
    const double width = screenSize().width();
    H_leftLable_ = new UILabel(QRectF(10, 12, width - 100, 20));
    H_leftLable_->setFont(Style::boldSystemFont(13));
    H_leftLable_->setTextColor(Style::rgba(35, 24, 21));
    contentView()->addSubview(H_leftLable_);
    // The mark ends 20 points short of the list's edge: on a 320-point screen it spans 213 to 230
    // in a list 250 wide. It has an image for the selected state only.
    h_arrowButton_ = new UIButton(QRectF(width - 107, 15, 17, 17));
    h_arrowButton_->setBackgroundImage(UIImage::imageNamed(QStringLiteral("pic_img_2")), UIControl::StateSelected);
    // The button serves as a mark; with interaction off it does not take the tap meant for the
    // row.
    h_arrowButton_->setUserInteractionEnabled(false);
    contentView()->addSubview(h_arrowButton_);
    auto* line = new UIView(QRectF(0, 44.5, width - ZQHomeRecorderLeftAndRightView::kStripWidth, 0.5));
    line->setBackgroundColor(Style::rgba(229, 229, 229));
    addSubview(line);
}

ZQHomeRecorderLeftViewTableViewCell::~ZQHomeRecorderLeftViewTableViewCell() = default;

ZQHomeRecorderLeftAndRightView::ZQHomeRecorderLeftAndRightView(const QRectF& frame, QWidget* parent)
    : UIView(frame, parent)
{
}

ZQHomeRecorderLeftAndRightView::~ZQHomeRecorderLeftAndRightView() = default;

// Adds a full set of subviews on each call and removes none, so call it once per instance. The
// company panel must be built before showLeftView or hidenLeftView, which use the table and the
// top view without a null check.
void ZQHomeRecorderLeftAndRightView::setH_isLeft(bool left)
{
    h_isLeft_ = left;
    if (left)
        buildCompanyPanel();
    else
        buildQuickPanel();
}

void ZQHomeRecorderLeftAndRightView::buildCompanyPanel()
{
    const QSizeF screen = screenSize();
    const double listWidth = screen.width() - kStripWidth;
    setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.5));
    // An invisible button covers the 70 points the list leaves free, so a tap beside the list
    // closes the panel just as the close button does.
    stripButton_ = new UIButton(QRectF(listWidth, 0, kStripWidth, screen.height()));
    stripButton_->setBackgroundColor(Style::clearColor());
    stripButton_->addTarget(this, [this] { hidenLeftView(); }, UIControl::TouchUpInside);
    addSubview(stripButton_);
    // The rows are loaded before the table gets its data source, because numberOfRowsInSection
    // answers from h_arrayList_.
    fillList();
    h_topView_ = new UIView(QRectF(0, 0, listWidth, 64));
    h_topView_->setBackgroundColor(Style::whiteColor());
    h_topView_->setClipsToBounds(true);
    closeButton_ = new UIButton(QRectF(10, 25, 35, 35));
    closeButton_->setImage(UIImage::imageNamed(QStringLiteral("nav_img_16_h")), UIControl::StateNormal);
    closeButton_->addTarget(this, [this] { hidenLeftView(); }, UIControl::TouchUpInside);
    h_topView_->addSubview(closeButton_);
    addSubview(h_topView_);
    auto* hairline = new UIView(QRectF(0, 63.5, listWidth, 0.5));
    hairline->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.3));
    addSubview(hairline);
    h_tableView_ = new UITableView(QRectF(0, 64, listWidth, screen.height() - 64), UITableView::Style::Plain);
    h_tableView_->setBackgroundColor(Style::whiteColor());
    h_tableView_->setSeparatorColor(Style::clearColor());
    h_tableView_->setTableFooterView(new UIView);
    h_tableView_->setScrollsToTop(false);
    h_tableView_->setDataSource(this);
    h_tableView_->setDelegate(this);
    addSubview(h_tableView_);
}

// Replaces the contents and keeps the list object, the one whose pointer revokeJoinCompany hands
// on.
void ZQHomeRecorderLeftAndRightView::fillList() { *h_arrayList_ = ZQChangeCompanySteps::storedRows(); }

// Reads the stored rows again, so changes since the last showing appear. The view stays hidden
// while the animation runs and is revealed in its completion, so the panel appears whole instead
// of sliding in.
void ZQHomeRecorderLeftAndRightView::showLeftView()
{
    fillList();
    h_tableView_->reloadData();
    setHidden(true);
    const QSizeF screen = screenSize();
    // The animation blocks can run after this view is deleted; the guarded pointer is null by then
    // and they return early.
    QPointer<ZQHomeRecorderLeftAndRightView> self(this);
    UIView::animate(
        kSeconds,
        [self, screen] {
            if (!self)
                return;
            self->setFrame(QRectF(QPointF(0, 0), screen));
            self->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.5));
        },
        [self, screen](bool) {
            if (!self)
                return;
            const double listWidth = screen.width() - kStripWidth;
            // hidenLeftView leaves the table and the top view at zero width, so both get their
            // full size back before the view is shown.
            self->h_tableView_->setFrame(QRectF(0, 64, listWidth, screen.height() - 64));
            self->h_topView_->setFrame(QRectF(0, 0, listWidth, 64));
            self->setHidden(false);
        });
}

// Shrinks the list and the top view towards the left edge while the dimming fades. The view's own
// frame stays as it is.
void ZQHomeRecorderLeftAndRightView::hidenLeftView()
{
    const QSizeF screen = screenSize();
    QPointer<ZQHomeRecorderLeftAndRightView> self(this);
    UIView::animate(
        kSeconds,
        [self, screen] {
            if (!self)
                return;
            self->setBackgroundColor(Style::clearColor());
            self->h_tableView_->setFrame(QRectF(0, 64, 0, screen.height() - 64));
            self->h_topView_->setFrame(QRectF(0, 0, 0, 64));
        },
        [self](bool) {
            // Hiding waits for the end of the animation, or the shrinking would not be seen. Once
            // hidden, the overlay no longer covers the screen below it.
            if (self)
                self->setHidden(true);
        });
}

void ZQHomeRecorderLeftAndRightView::changeCompany(const std::shared_ptr<QZInModel>& company)
{
    QPointer<ZQHomeRecorderLeftAndRightView> self(this);
    // The callback reloads the table because the mark of the current company is worked out per row
    // in cellForRowAtIndexPath.
    ZQChangeCompanySteps::switchTo(company, this, [self] {
        if (self->h_tableView_)
            self->h_tableView_->reloadData();
    });
}

void ZQHomeRecorderLeftAndRightView::showAlertView(int kind) { ZQChangeCompanySteps::showAlert(kind, h_currentModel_, this); }

void ZQHomeRecorderLeftAndRightView::alertView(UIAlertView* alertView, int buttonIndex)
{
    // Only button 1 of the pending-application alert withdraws; other alerts and other buttons do
    // nothing here. The tag tells the alerts apart, as they share this delegate method.
    if (alertView && alertView->tag() == ZQChangeCompanySteps::kPendingApplicationTag && buttonIndex == 1)
        revokeJoinCompany();
}

// Acts on h_currentModel_, which the row tap stored before it opened the alert. The list goes
// along as a shared pointer, so a row removed through it is gone from what the table reads.
void ZQHomeRecorderLeftAndRightView::revokeJoinCompany()
{
    QPointer<ZQHomeRecorderLeftAndRightView> self(this);
    ZQChangeCompanySteps::withdraw(h_currentModel_, h_arrayList_, this, [self] {
        if (self->h_tableView_)
            self->h_tableView_->reloadData();
    });
}

int ZQHomeRecorderLeftAndRightView::numberOfRowsInSection(UITableView*, int) { return int(h_arrayList_->size()); }

double ZQHomeRecorderLeftAndRightView::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

UITableViewCell* ZQHomeRecorderLeftAndRightView::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    auto* cell = qobject_cast<ZQHomeRecorderLeftViewTableViewCell*>(
        table->dequeueReusableCellWithIdentifier(QString::fromLatin1(ZQHomeRecorderLeftViewTableViewCell::kReuseIdentifier)));
    if (!cell)
        cell = new ZQHomeRecorderLeftViewTableViewCell;
    // value() gives an invalid QVariant for an index past the end, where at() would assert.
    const QVariant row = h_arrayList_->value(indexPath.row);
    cell->H_leftLable()->setText(ZQChangeCompanySteps::nameOf(row));
    auto* pressed = new UIView(cell->frame());
    pressed->setBackgroundColor(Style::colorFromHex(QStringLiteral("#f2f2f2")));
    cell->setSelectedBackgroundView(pressed);
    // Set for both outcomes, since a reused cell keeps the state of the row it showed before.
    cell->h_arrowButton()->setSelected(ZQChangeCompanySteps::isCurrentCompany(row));
    return cell;
}

// A row holds either a company already joined or a pending application, and the record cast tells
// which. A row that is neither is deselected and otherwise ignored.
void ZQHomeRecorderLeftAndRightView::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, false);
    const QVariant row = h_arrayList_->value(indexPath.row);
    if (const auto company = recordCast<QZInModel>(row)) {
        // Only the value "1" allows a switch, and the panel starts to close before the switch
        // begins. With another value the panel stays open under the alert.
        if (company->inTarn() == QLatin1String("1")) {
            hidenLeftView();
            changeCompany(company);
        } else {
            showAlertView(ZQChangeCompanySteps::NoCrmAccess);
        }
    } else if (const auto application = recordCast<QZApplyModel>(row)) {
        // The alert's answer acts on the application it was opened for.
        h_currentModel_ = application;
        showAlertView(ZQChangeCompanySteps::PendingApplication);
    }
}

void ZQHomeRecorderLeftAndRightView::buildQuickPanel()
{
    const QSizeF screen = screenSize();
    // Replaces the frame given to the constructor: on a 320 x 568 screen the panel starts at y =
    // 64 and is 504 high. Positions of its subviews count from there.
    setFrame(QRectF(0, 64, screen.width(), screen.height() - 64));
    setBackgroundColor(QColor::fromRgbF(1, 1, 1, 0.7));
    // A tap anywhere beside the menu's buttons closes the panel.
    backdropButton_ = new UIButton(QRectF(0, 0, screen.width(), screen.height() - 64));
    backdropButton_->setBackgroundColor(Style::clearColor());
    addSubview(backdropButton_);
    upMenuView_ = new ZQHomeUpMenuView(QRectF(screen.width() - 45, 0, 40, 40));
    upMenuView_->addButtons(createButtonArray());
    // Added after the backdrop so that the menu lies above it and its buttons get their taps.
    addSubview(upMenuView_);
    // The menu opens as soon as the panel is built, so its buttons have to be added first.
    upMenuView_->expand();
}

QList<UIButton*> ZQHomeRecorderLeftAndRightView::createButtonArray()
{
    QList<UIButton*> buttons;
    for (int i = 0; i < 6; ++i) {
        auto* button = new UIButton(QRectF(0, 0, 40, 40));
        button->setBackgroundImage(UIImage::imageNamed(QStringLiteral("btn_23%1_n").arg(i + 1)), UIControl::StateNormal);
        button->setBackgroundImage(UIImage::imageNamed(QStringLiteral("btn_23%1_h").arg(i + 1)),
                                   UIControl::StateHighlighted);
        // The tags run from 1111 to 1116, and btnAction subtracts the base to get 0 to 5. Button 0
        // uses "btn_231_n" and "btn_231_h", button 5 "btn_236_n" and "btn_236_h".
        button->setTag(kFirstButtonTag + i);
        // The button stores this lambda, which refers back to it through a guarded pointer;
        // btnAction ignores a null sender.
        QPointer<UIButton> guarded(button);
        button->addTarget(this, [this, guarded] { btnAction(guarded); }, UIControl::TouchUpInside);
        buttons.append(button);
    }
    return buttons;
}

// Cases follow the order of createButtonArray, so reordering the images there means reordering
// these too. The first two build a form here and hand it over to be opened; the other four leave
// the whole action to the delegate. Without a delegate a tap does nothing.
void ZQHomeRecorderLeftAndRightView::btnAction(UIButton* sender)
{
    if (!delegate || !sender)
        return;
    switch (sender->tag() - kFirstButtonTag) {
    case 0:
        delegate->nextPageOnClick(
            CustomerRoutes::makeCustomerForm(CustomerRoutes::CustomerFormMode::Create, nullptr, [](const std::shared_ptr<ZQCustomerRequestModel>&) {}));
        break;
    case 1:
        delegate->nextPageOnClick(DealRoutes::makeDealForm({}));
        break;
    case 2:
        delegate->selectNewContactVC();
        break;
    case 3:
        delegate->selectNewContactVCPic();
        break;
    case 4:
        delegate->createBriefing();
        break;
    case 5:
        delegate->check();
        break;
    default:
        break;
    }
}
