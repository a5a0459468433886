/*
 * Lists people and, depending on isForSelect_, opens a tapped person's profile or chooses that
 * person. Chosen people are tracked twice: by a mark on each record, which the rows show, and in
 * selectedUsers_, which feeds the picture strip and counter in the bottom bar. A single choice
 * skips that list and goes straight to the opener's block. viewDidLoad registers the cells, calls
 * initData and then builds the bar. Subclasses can keep their rows elsewhere by overriding
 * initData, getCellModelForIndexPath and replaceModel.
 */
#include "pickers/ZQSelectListViewController.h"

#include "kits/cells/CRMUserCell.h"
#include "kits/cells/ZQContactListCell.h"
#include "records/ZQCustomerModel.h"
#include "routes/ProfileRoutes.h"
#include "toolkit/sheets/CustomAlertView.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UIImageViewWebCache.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UIScrollView.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

#include <QUrl>

namespace {

const QString kUserCellId = QString::fromLatin1(CRMUserCell::kResourceName);
const QString kContactCellId = QString::fromLatin1(ZQContactListCell::kResourceName);
constexpr double kStripInset = 5;
constexpr double kStripRightSpace = 50;
constexpr double kCounterHeight = 20;
constexpr double kCounterLead = 30;
// Once the pictures pass the screen less this width the strip scrolls.
constexpr double kScrollThreshold = 39;
constexpr double kScrollExtra = 54;

} // namespace

ZQSelectListViewController::ZQSelectListViewController(QObject* parent) : ZQListViewController(parent) {}

ZQSelectListViewController::~ZQSelectListViewController() = default;

void ZQSelectListViewController::setIsSingleSelect(bool on)
{
    // Single choice implies choosing, but switching it off leaves isForSelect_ on, so the list
    // goes on as a multiple choice.
    isSingleSelect_ = on;
    if (on)
        isForSelect_ = true;
}

UIView* ZQSelectListViewController::iTableFooterView() const { return iTableFooterView_.data(); }

UIScrollView* ZQSelectListViewController::iScrollView() const { return iScrollView_.data(); }

void ZQSelectListViewController::passChoosingTo(ZQSelectListViewController* next) const
{
    // Best done before the next list loads its view, because viewDidLoad decides there whether to
    // build the bar and its counter. The block that receives the choice is not passed on; the
    // caller sets it.
    next->setIsForSelect(isForSelect_);
    next->setIsSingleSelect(isSingleSelect());
    next->setAmountLimit(amountLimit_);
    next->setSelectedUsers(selectedUsers_);
    next->setCannotReSelectUsers(cannotReSelectUsers_);
}

QString ZQSelectListViewController::counterText() const
{
    // A preset selection may exceed the limit, in which case the first number is larger than the
    // second.
    return QStringLiteral("%1/%2").arg(selectedUsers_.size()).arg(kAmountLimit);
}

bool ZQSelectListViewController::sameUser(const RecordPtr& a, const RecordPtr& b)
{
    // Records are compared by ID text because the same person can be present as different objects.
    // A null record matches nothing, not even another null.
    return a && b && a->property("ID").toString() == b->property("ID").toString();
}

void ZQSelectListViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    hideExtraCellLineForTableView(tableView());
    registerUserCells(tableView());
    // A virtual call placed before the bar is built, so a subclass has its data ready by then.
    initData();
    if (isForSelect_)
        buildSelectFooter();
}

void ZQSelectListViewController::registerUserCells(UITableView* table)
{
    table->registerNib(kUserCellId, kUserCellId);
    table->registerNib(kContactCellId, kContactCellId);
}

void ZQSelectListViewController::initData()
{
    // Empties the existing list instead of replacing it, so other holders of the pointer see the
    // change.
    dataArray()->clear();
}

RecordPtr ZQSelectListViewController::getCellModelForIndexPath(const IndexPath& indexPath)
{
    return variantRecord(dataArray()->value(indexPath.row));
}

void ZQSelectListViewController::replaceModel(const RecordPtr& model, const IndexPath& indexPath)
{
    // The pointer leads to the list the table reads, so the write shows on the next reload. Rows
    // out of range are ignored.
    const std::shared_ptr<QVariantList> rows = dataArray();
    if (indexPath.row >= 0 && indexPath.row < rows->size())
        (*rows)[indexPath.row] = recordVariant(model);
}

void ZQSelectListViewController::setSelectedUser(const RecordPtr& user, bool selected)
{
    const auto person = recordCast<ZQContactModel>(user);
    if (!person)
        return;
    // Only people found in the chosen or locked list are changed; anyone else keeps the present
    // mark. markChosen differs in that it also clears marks.
    for (const QList<RecordPtr>* list : {&selectedUsers_, &cannotReSelectUsers_})
        for (const RecordPtr& entry : *list)
            if (sameUser(entry, user))
                person->setIsSelected(selected);
}

int ZQSelectListViewController::numberOfRowsInSection(UITableView*, int)
{
    return static_cast<int>(dataArray()->size());
}

double ZQSelectListViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return CRMUserCell::kRowHeight;
}

UITableViewCell* ZQSelectListViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    return userCell(table, getCellModelForIndexPath(indexPath));
}

UITableViewCell* ZQSelectListViewController::userCell(UITableView* table, const RecordPtr& user)
{
    if (isForSelect_) {
        auto* cell = qobject_cast<CRMUserCell*>(table->dequeueReusableCellWithIdentifier(kUserCellId));
        // The cast gives null both when there is no cell to reuse and when the cell is of another
        // class; either way a new one is made.
        if (!cell)
            cell = new CRMUserCell;
        cell->isMetingCall = isMetingCall_;
        cell->configureWithCompanyContact(user, cannotReSelectUsers_);
        return cell;
    }
    auto* cell = qobject_cast<ZQContactListCell*>(table->dequeueReusableCellWithIdentifier(kContactCellId));
    if (!cell)
        cell = new ZQContactListCell;
    cell->setIContactListType(ZQContactListCell::kColleagueRow);
    cell->setIViewController(this);
    cell->cellForDataSource(user);
    return cell;
}

void ZQSelectListViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    if (!isForSelect_) {
        openProfile(getCellModelForIndexPath(indexPath));
        return;
    }
    chooseUserAt(indexPath);
}

void ZQSelectListViewController::openProfile(const RecordPtr& user)
{
    ProfileRoutes::openProfile(navigationController(), user);
}

void ZQSelectListViewController::chooseUserAt(const IndexPath& indexPath)
{
    const RecordPtr user = getCellModelForIndexPath(indexPath);
    const auto person = recordCast<ZQContactModel>(user);
    if (!person)
        return;
    // Only a multiple choice is limited; a full one refuses newcomers, so a
    // larger preset selection cannot grow either.
    if (!isSingleSelect_ && amountLimit_ && !person->isSelected() && selectedUsers_.size() >= kAmountLimit) {
        auto* alert = new CustomAlertView(QString(), QStringLiteral("最多允许9个人！"));
        alert->show();
        return;
    }
    // The mark is flipped before the record is written back and the table reloaded, so the row is
    // drawn with its new state. The steps below then read the flipped value.
    person->setIsSelected(!person->isSelected());
    replaceModel(user, indexPath);
    tableView()->reloadData();
    if (isSingleSelect_) {
        deliverSingleChoice(user);
        return;
    }
    // The list follows the mark: a person now marked is appended, keeping the order of choosing,
    // and one now unmarked is removed by ID.
    if (person->isSelected())
        selectedUsers_.append(user);
    else
        removeSelectedUser(user);
    buildScrollViewSubView();
}

void ZQSelectListViewController::deliverSingleChoice(const RecordPtr& user)
{
    // The block may pop or replace this picker; a copy outlives it.
    const SelectUsersBlock block = selectUsersBlock_;
    QPointer<ZQSelectListViewController> self(this);
    if (block)
        block({user});
    // The pop follows the block, so it is skipped if the block destroyed this picker or took it
    // off its navigation stack.
    if (self && self->navigationController())
        self->navigationController()->popViewController(true);
}

bool ZQSelectListViewController::isChosenOrLocked(const RecordPtr& user) const
{
    for (const QList<RecordPtr>* list : {&selectedUsers_, &cannotReSelectUsers_})
        for (const RecordPtr& entry : *list)
            if (sameUser(entry, user))
                return true;
    return false;
}

void ZQSelectListViewController::markChosen(const QVariantList& rows) const
{
    // Sets or clears every person's mark to agree with the two lists. The method is const because
    // it changes the shared records, not the picker.
    for (const QVariant& entry : rows)
        if (const auto person = recordCast<ZQContactModel>(entry))
            person->setIsSelected(isChosenOrLocked(person));
}

void ZQSelectListViewController::removeSelectedUser(const RecordPtr& user)
{
    // sameUser refuses null, so the direct comparison is what removes a null entry. All matching
    // entries go, including duplicates.
    selectedUsers_.removeIf([&user](const RecordPtr& entry) { return entry == user || sameUser(entry, user); });
}

void ZQSelectListViewController::buildSelectFooter()
{
    // Calling this again replaces the bar instead of stacking a second one. On the first call the
    // pointer is null and the delete does nothing.
    delete iTableFooterView_.data();
    const double width = UIScreen::mainScreen().bounds().width();
    auto* bar = new UIView(QRectF(0, heightBelowTopBars() - kFooterHeight, width, kFooterHeight));
    bar->setBackgroundColor(Style::whiteColor());
    view()->addSubview(bar);
    iTableFooterView_ = bar;

    // On a screen 375 wide the strip runs from x 5 to 330, and the submit button takes the
    // remaining 45.
    auto* strip = new UIScrollView(QRectF(kStripInset, kStripInset, width - kStripRightSpace, kPictureSide));
    strip->setPagingEnabled(true);
    bar->addSubview(strip);
    iScrollView_ = strip;

    auto* line = new UIView(QRectF(0, 0, width, 1));
    line->setBackgroundColor(Style::groupTableViewBackgroundColor());
    bar->addSubview(line);

    const double buttonX = strip->frame().right();
    auto* submit = new UIButton(UIButton::ButtonType::Custom);
    // Starts one point down so that the separator line stays visible along the whole bar.
    submit->setFrame(QRectF(buttonX, 1, width - buttonX, kFooterHeight - 1));
    submit->setImage(UIImage::imageNamed(QStringLiteral("btn_img_4_n")), UIControl::StateNormal);
    submit->setImage(UIImage::imageNamed(QStringLiteral("btn_img_5_s")), UIControl::StateHighlighted);
    submit->setImageEdgeInsets(QMarginsF(7, 8, 10, 8));
    QPointer<ZQSelectListViewController> self(this);
    submit->addTarget(
        this,
        [self](UIControl* sender) {
            if (self)
                self->submitChoose(sender);
        },
        UIControl::TouchUpInside);
    bar->addSubview(submit);

    if (amountLimit_) {
        const double side = submit->frame().height();
        // Starts 30 points left of the button, over the end of the strip, and is added last so
        // that it lies on top.
        auto* counter = new UILabel(QRectF(buttonX - kCounterLead, (kFooterHeight - kCounterHeight) / 2, side,
                                           kCounterHeight));
        // The tag is how buildScrollViewSubView finds the label again to update its text.
        counter->setTag(kCounterTag);
        counter->setTextAlignment(NSTextAlignment::Center);
        counter->setFont(Style::systemFont(12));
        counter->setTextColor(Style::titleColor());
        bar->addSubview(counter);
    }
    // Has to come last: it fills the counter and the strip created above.
    buildScrollViewSubView();
}

void ZQSelectListViewController::buildScrollViewSubView()
{
    // There is no strip until the bar has been built, so a call before that does nothing.
    if (!iScrollView_)
        return;
    // All pictures are rebuilt from selectedUsers_ on every change. Only image views are deleted;
    // any other subview of the strip stays.
    for (UIView* picture : iScrollView_->subviews())
        if (qobject_cast<UIImageView*>(picture))
            delete picture;
    if (iTableFooterView_)
        if (auto* counter = qobject_cast<UILabel*>(iTableFooterView_->viewWithTag(kCounterTag)))
            counter->setText(counterText());
    const double screenWidth = UIScreen::mainScreen().bounds().width();
    const UIImage placeholder = UIImage::imageNamed(QStringLiteral("bg_img_44"));
    for (qsizetype i = 0; i < selectedUsers_.size(); ++i) {
        const RecordPtr& user = selectedUsers_.at(i);
        auto* picture = new UIImageView(QRectF(kPictureStep * static_cast<double>(i), 0, kPictureSide, kPictureSide));
        picture->setBackgroundColor(Style::blackColor());
        picture->setCornerRadius(kPictureSide / 2);
        picture->setClipsToBounds(true);
        iScrollView_->addSubview(picture);
        // A null entry gets an empty address instead of being skipped, so picture positions keep
        // matching the list.
        UIImageViewWebCache::setImageWithURL(picture, QUrl(user ? user->property("Avatar").toString() : QString()),
                                             placeholder);
        const double contentWidth = picture->frame().right();
        iScrollView_->setContentSize(QSizeF(contentWidth, iScrollView_->frame().height()));
        // Keeps the newest picture in view. On a screen 375 wide the limit is 336; a content width
        // of 340 gives an offset of 340 - 375 + 54 = 19, and the 325 wide strip then shows up to
        // 344, just past the last picture.
        if (contentWidth > screenWidth - kScrollThreshold)
            iScrollView_->setContentOffset(QPointF(contentWidth - screenWidth + kScrollExtra, 0), true);
    }
    // The loop sets the content size only when there is a picture, so an emptied selection has to
    // reset the old width here.
    if (selectedUsers_.isEmpty())
        iScrollView_->setContentSize(QSizeF(0, iScrollView_->frame().height()));
}

// The bar's button ends up here through a virtual call. A multiple choice has no destination at
// this level, so a subclass overrides this to hand the users over.
void ZQSelectListViewController::submitChoose(UIControl*) {}
