/*
 * Runs a record timeline for a list screen: it fills the cells, answers their taps and sends
 * likes, comments and deletions through RecordActions. An index path serves to find the tapped
 * row; a write carries the record's id instead, and its target looks the row up again once the
 * answer is there. The pop-out, the comment input and the delete sheet each keep the record they
 * were opened for, so a table that changes meanwhile doesn't redirect them. Changes made in the
 * record detail come back as events and rebuild the rows.
 */
#include "kits/timeline/TimelineRowActions.h"

#include "foundation/NotificationCenter.h"
#include "kits/timeline/BZVoiceBubble.h"
#include "kits/timeline/DetailTimeline.h"
#include "kits/timeline/WFActionSheet.h"
#include "kits/timeline/WFMessageBody.h"
#include "kits/timeline/WFPopView.h"
#include "kits/timeline/WFReplyBody.h"
#include "kits/timeline/YMButton.h"
#include "kits/timeline/YMDynamicCell.h"
#include "kits/timeline/YMTapGestureRecongnizer.h"
#include "kits/timeline/YMTextData.h"
#include "records/WXClickModel.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQDRInfoResult.h"
#include "routes/DetailRoutes.h"
#include "routes/FieldworkRoutes.h"
#include "routes/ProfileRoutes.h"
#include "routes/RecordScreenRoutes.h"
#include "shell/ZQListViewController.h"
#include "toolkit/waits/HudToast.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITabBar.h"
#include "ui/UITabBarController.h"
#include "ui/UITableView.h"

namespace {

// The two kinds of cell need different reuse ids: a dequeued cell is cast to its class, and one of
// the other kind would fail the cast.
const QString kRecordCellIdentifier = QStringLiteral("ILTableViewCell");
const QString kDynamicCellIdentifier = QStringLiteral("YMDynamicCell");

} // namespace

// There is no QObject parent, so Qt does not delete this object along with the screen.
TimelineRowActions::TimelineRowActions(ZQListViewController* screen, DetailTimeline& timeline)
    : QObject(nullptr), screen_(screen), timeline_(timeline)
{
}

TimelineRowActions::~TimelineRowActions()
{
    // Goes first, so that no notification finds an object that is half destroyed.
    NotificationCenter::defaultCenter().removeObserver(this);
    // The pop-out is kept out of any view while hidden: it goes with its rows.
    delete operationView_.data();
}

// Made on first use and then shared by the rows. Its two buttons know no row: they act on
// `popRecord_` and `selectedIndexPath`, which replyAction sets before it shows the view.
WFPopView* TimelineRowActions::operationView()
{
    if (!operationView_)
        setOperationView(RecordActions::newPopOut(
            this, [this] { replyMessage(); }, [this] { addLike(); }));
    return operationView_;
}

// Takes ownership of `view`. The one held before is deleted, except when the same view is passed
// again; null just drops the old one.
void TimelineRowActions::setOperationView(WFPopView* view)
{
    if (operationView_ && operationView_ != view)
        delete operationView_.data();
    operationView_ = view;
}

void TimelineRowActions::dismissPopOut()
{
    if (operationView_)
        operationView_->dismiss();
}

void TimelineRowActions::stopVoice()
{
    if (iVoiceBubble)
        iVoiceBubble->stop();
}

// With no rule set, every action is allowed.
bool TimelineRowActions::allows(const QString& action) const
{
    return !rules_.allows || rules_.allows(action);
}

// The default is the opposite of `allows`: without a rule the table shows record rows.
bool TimelineRowActions::dynamicsShown() const
{
    return rules_.dynamicsShown && rules_.dynamicsShown();
}

// --- The table ----------------------------------------------------------------

UITableViewCell* TimelineRowActions::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    // The mode is asked for again with each cell, so a switch between the two kinds shows only
    // after the table reloads.
    return dynamicsShown() ? dynamicCell(table, indexPath) : recordCell(table, indexPath);
}

UITableViewCell* TimelineRowActions::dynamicCell(UITableView* table, const IndexPath& indexPath)
{
    auto* cell = qobject_cast<YMDynamicCell*>(table->dequeueReusableCellWithIdentifier(kDynamicCellIdentifier));
    if (!cell)
        cell = new YMDynamicCell(UITableViewCell::CellStyle::Default, kDynamicCellIdentifier);
    QString titlesTitle;
    // The table may ask for a cell while the source is empty; the row is then null and the cell is
    // returned without new content.
    const auto data =
        timeline_.tableDataSource.isEmpty() ? nullptr : timeline_.rowAt(indexPath.section, indexPath.row);
    if (data) {
        const double height = DetailTimeline::dynamicRowHeight(*data);
        const QRectF frame(0, 0, UIScreen::mainScreen().bounds().width(), height);
        cell->setFrame(frame);
        cell->contentView()->setFrame(frame);
        cell->setDynamicViewWith(data);
        const auto body = data->messageBody();
        // The first item names the person whose titles the row tells of: an item named "张三" gives
        // "张三的称号", which openItem passes on for the title lists.
        const ListPtr items = body ? body->posterDynamics() : nullptr;
        if (rules_.namedTitles && items && !items->isEmpty())
            if (const auto first = recordCast<WXClickModel>(items->first()))
                titlesTitle = QStringLiteral("%1的称号").arg(first->Name());
    }
    // The cell may outlive this object, hence the guarded pointer. The block is set with or
    // without data, so a reused cell does not keep the title of its earlier row.
    QPointer<TimelineRowActions> self(this);
    cell->setSelDynamicBlock([self, titlesTitle](const std::shared_ptr<WXClickModel>& item) {
        if (self)
            openItem(self->screen_->navigationController(), item, titlesTitle);
    });
    return cell;
}

UITableViewCell* TimelineRowActions::recordCell(UITableView* table, const IndexPath& indexPath)
{
    auto* cell = qobject_cast<YMTableViewCell*>(table->dequeueReusableCellWithIdentifier(kRecordCellIdentifier));
    if (!cell)
        cell = new YMTableViewCell(UITableViewCell::CellStyle::Default, kRecordCellIdentifier);
    cell->setStampPath(indexPath);
    // The buttons carry the position, and rowOfButton reads it back at the tap. It is renewed on
    // each reuse, or a tap would act on the row the cell showed before.
    for (YMButton* button : {cell->replyBtn(), cell->delButton(), cell->locationLbl()})
        if (button)
            button->setAppendIndexPath(indexPath);
    cell->setDelegate(this);
    // The avatar opens the poster's profile from the screen.
    cell->setController(screen_);
    QPointer<TimelineRowActions> self(this);
    cell->setSelYMCellBlock([self](const std::shared_ptr<WXClickModel>& item) {
        if (self)
            self->showPersonOfItem(item);
    });
    const auto data = timeline_.sections.isEmpty() ? nullptr : timeline_.rowAt(indexPath.section, indexPath.row);
    if (!data)
        return cell;
    data->setMessagePath(indexPath);
    // The same rule decides in wireRow whether the origin button gets a handler, so the line and
    // its tap go together.
    if (rules_.originLine)
        cell->setHomePageYMViewWith(data);
    else
        cell->setYMViewWith(data);
    wireRow(cell, indexPath);
    const auto body = data->messageBody();
    if (!body || !body->isVoice()) {
        // No bubble of the row's earlier record stays.
        if (UIView* voice = cell->viewWithTag(YMTableViewCell::kVoiceTag))
            voice->removeFromSuperview();
    }
    return cell;
}

// Connects the buttons, the name and the origin line of a filled record cell. The handlers capture
// no row: they take it from the button's index path. Old targets have to go first, since each
// reuse would otherwise add one more handler and a single tap would run it several times.
void TimelineRowActions::wireRow(YMTableViewCell* cell, const IndexPath& indexPath)
{
    // A reused row drops the targets its earlier record left.
    for (YMButton* button : {cell->replyBtn(), cell->delButton(), cell->locationLbl()})
        button->removeTarget(this);
    cell->replyBtn()->addTarget(
        this, [this](UIControl* sender) { replyAction(qobject_cast<YMButton*>(sender)); },
        UIControl::TouchUpInside);
    cell->delButton()->addTarget(
        this, [this](UIControl* sender) { deleteRecord(qobject_cast<YMButton*>(sender)); },
        UIControl::TouchUpInside);
    cell->locationLbl()->addTarget(
        this, [this](UIControl* sender) { showMapLocation(qobject_cast<YMButton*>(sender)); },
        UIControl::TouchUpInside);
    const auto data = timeline_.rowAt(indexPath.section, indexPath.row);
    // A row without a body gives the name tap an empty id, which showPerson later ignores.
    const auto body = data ? data->messageBody() : nullptr;
    RecordActions::replaceNameTap(cell->userNameLbl(), this, body ? body->posterUserID() : QString(),
                                  [this](UIGestureRecognizer* tap) { showPersonInfo(tap); });
    // Not every cell has an origin button, so it is tested apart from the three above.
    if (YMButton* origin = cell->fromButton(); origin && rules_.originLine) {
        origin->removeTarget(this);
        origin->setAppendIndexPath(indexPath);
        origin->addTarget(
            this, [this](UIControl* sender) { showFormInfo(qobject_cast<YMButton*>(sender)); },
            UIControl::TouchUpInside);
    }
}

// Null when the button has no index path yet; callers test the result before they use it.
std::shared_ptr<YMTextData> TimelineRowActions::rowOfButton(const YMButton* sender) const
{
    if (!sender || !sender->appendIndexPath())
        return nullptr;
    return timeline_.rowAt(sender->appendIndexPath()->section, sender->appendIndexPath()->row);
}

void TimelineRowActions::didSelectRowAtIndexPath(const IndexPath& indexPath)
{
    // A dynamics row has no detail of its own; its items open through the block set in
    // dynamicCell.
    if (!dynamicsShown())
        openRecordDetail(indexPath);
}

void TimelineRowActions::openRecordDetail(const IndexPath& indexPath)
{
    const auto data = timeline_.rowAt(indexPath.section, indexPath.row);
    const auto body = data ? data->messageBody() : nullptr;
    UINavigationController* navigation = screen_->navigationController();
    if (!body || !navigation)
        return;
    // Gets the row's own body, and before the copy below is taken, so anything it sets there
    // reaches the detail too.
    if (rules_.prepareDetail)
        rules_.prepareDetail(*body);
    // The detail works on copies and reports its likes and comments back.
    const auto shown = data->copy();
    // The copied row gets a body copy of its own, whichever body it came with. A like made in the
    // detail therefore leaves this list's record alone until applyRecordChange brings it in.
    shown->setMessageBody(body->copy());
    if (UIViewController* detail = RecordScreenRoutes::makeRowRecordDetail(shown, rules_.fromType))
        navigation->pushViewController(detail, true);
}

// --- Taps (nothing is sent) ---------------------------------------------------

void TimelineRowActions::showPersonOfItem(const std::shared_ptr<WXClickModel>& item)
{
    showPerson(screen_->navigationController(), item);
}

void TimelineRowActions::openDynamicItem(const std::shared_ptr<WXClickModel>& item)
{
    openItem(screen_->navigationController(), item);
}

// An empty id or a missing navigation controller ends the tap quietly; showPersonInfo relies on
// this and does not test the id itself.
void TimelineRowActions::showPerson(UINavigationController* navigation, const std::shared_ptr<WXClickModel>& item)
{
    if (!item || item->ID().isEmpty() || !navigation)
        return;
    ProfileRoutes::openPersonProfile(navigation, item->ID());
}

// Picks the screen by the item's type. An unknown type leaves `screen` null and nothing is pushed.
// `titlesTitle` matters for types 41 and 42 alone. An item without an id opens nothing, even a
// place, whose map does not use the id.
void TimelineRowActions::openItem(UINavigationController* navigation, const std::shared_ptr<WXClickModel>& item,
                                  const QString& titlesTitle)
{
    if (!item || item->ID().isEmpty() || !navigation)
        return;
    const QString type = item->ObjType();
    UIViewController* screen = nullptr;
    if (type == QLatin1String("1")) {
        screen = DetailRoutes::makeCustomerDetail(item->ID());
    } else if (type == QLatin1String("2")) {
        screen = DetailRoutes::makeContactDetail(item->ID());
    } else if (type == QLatin1String("4")) {
        screen = DetailRoutes::makeDealDetail(item->ID());
    } else if (type == QLatin1String("37")) {
        screen = RecordScreenRoutes::makeRecordDetail(item->ID());
    } else if (type == QLatin1String("41") || type == QLatin1String("42")) {
        screen = ProfileRoutes::makeTitles(item->ID(),
                                           type == QLatin1String("41") ? ProfileRoutes::TitleList::Praising
                                                                       : ProfileRoutes::TitleList::Teasing,
                                           titlesTitle);
    } else if (type == QLatin1String("43")) {
        // The map is built from the item's own fields, so no record has to be looked up for it.
        auto place = std::make_shared<ZQLBSLocationModel>();
        place->setAddrName(item->Name());
        place->setAddress(item->Address());
        place->setLng(item->Lng());
        place->setLat(item->Lat());
        screen = FieldworkRoutes::makePlaceMap(place);
    } else if (type == QLatin1String("99")) {
        // Returns at once because the profile route is given the navigation controller itself;
        // there is no screen left to push.
        showPerson(navigation, item);
        return;
    }
    if (screen)
        navigation->pushViewController(screen, true);
}

void TimelineRowActions::showMapLocation(YMButton* sender)
{
    const auto data = rowOfButton(sender);
    if (data && data->messageBody())
        RecordActions::showPlace(screen_->navigationController(), *data->messageBody());
}

void TimelineRowActions::showPersonInfo(UIGestureRecognizer* recognizer)
{
    // Only this kind of recognizer carries a user id; another one is ignored.
    auto* tap = qobject_cast<YMTapGestureRecongnizer*>(recognizer);
    if (!tap)
        return;
    // The id is wrapped in an item so that a tapped name takes the same way as a tapped person
    // inside the text.
    auto person = std::make_shared<WXClickModel>();
    person->setID(tap->userID());
    showPersonOfItem(person);
}

void TimelineRowActions::showFormInfo(YMButton* sender)
{
    if (!sender || !rules_.originLine)
        return;
    const QString type = sender->objType();
    // A customer, a contact or a deal; a record's other sources open nothing.
    if (type != QLatin1String("1") && type != QLatin1String("2") && type != QLatin1String("4"))
        return;
    // The source's id and type come from the button itself, not from the row at its index path.
    auto item = std::make_shared<WXClickModel>();
    item->setID(sender->objID());
    item->setObjType(type);
    openDynamicItem(item);
}

// --- cellDelegate ---------------------------------------------------------------

void TimelineRowActions::changeFoldState(const std::shared_ptr<YMTextData>&, int)
{
    // The row already flipped its record's fold: only its height changes.
    screen_->tableView()->reloadData();
}

void TimelineRowActions::showImageViewWithImageViews(const ListPtr& pictures, int tag)
{
    RecordActions::showPictures(screen_->view(), pictures, tag);
}

// The path may be missing, and a dynamics table opens no detail here either, as in
// didSelectRowAtIndexPath.
void TimelineRowActions::jumpRecordDetail(const std::optional<IndexPath>& path)
{
    if (path && !dynamicsShown())
        openRecordDetail(*path);
}

// Lets one voice play at a time: a different bubble remembered from before is stopped and `bubble`
// takes its place. `bubble` itself is not stopped. Null stops the remembered one and forgets it.
void TimelineRowActions::stop(BZVoiceBubble* bubble)
{
    if (iVoiceBubble && iVoiceBubble != bubble)
        iVoiceBubble->stop();
    iVoiceBubble = bubble;
}

// A tap on comment `index` of a row: one's own comment brings up the delete sheet, another
// person's the input for an answer. With three comments, 0 to 2 are accepted; -1 and 3 end at the
// range check.
void TimelineRowActions::clickRichText(const std::optional<IndexPath>& path, qint64 index)
{
    dismissPopOut();
    replyIndex = index;
    const auto data = path ? timeline_.rowAt(path->section, path->row) : nullptr;
    const auto body = data ? data->messageBody() : nullptr;
    if (!body || !body->posterReplies() || index < 0 || index >= body->posterReplies()->size())
        return;
    const auto comment = recordCast<WFReplyBody>(body->posterReplies()->at(index));
    if (!comment)
        return;
    if (DetailTimeline::byLoginUser(*comment)) {
        // Kept for actionSheet, which learns only the button's index. The id and the comment still
        // name the right target if rows move while the sheet is up.
        sheetRecord_ = body->posterID();
        sheetComment_ = comment;
        // `path` is certainly set here, because without it `body` would have been null above.
        RecordActions::showCommentSheet(this, screen_->view(), *path);
        return;
    }
    // An input that is already open stays, with whatever has been typed into it.
    if (replyView)
        return;
    openReplyInput(body->posterID(), comment, index, path);
}

// --- The pop-out, likes and comments ---------------------------------------------

void TimelineRowActions::replyAction(YMButton* sender)
{
    if (!allows(QStringLiteral("评论")))
        return;
    if (!sender || !sender->appendIndexPath())
        return;
    UITableView* table = screen_->tableView();
    const QRectF target = RecordActions::popOutRect(table, *sender);
    WFPopView* pop = operationView();
    // The one pop-out serves the whole table, so while it is open a tap on any row's button just
    // closes it.
    if (pop->shouldShowed()) {
        pop->dismiss();
        return;
    }
    // Remembered for the pop-out's buttons, which run later and are told nothing about the row.
    selectedIndexPath = *sender->appendIndexPath();
    const auto data = timeline_.rowAt(selectedIndexPath.section, selectedIndexPath.row);
    if (!data || !data->messageBody())
        return;
    popRecord_ = data->messageBody()->posterID();
    // Holds the row's data itself, so addLike can still read its like state after the table has
    // replaced its rows.
    popRow_ = data;
    // Scrolling comes before showing. `target` is in the table's content coordinates, so it stays
    // right when the offset changes.
    revealPopOut(table, target);
    pop->showAtView(table, target, data->hasFavour());
}

void TimelineRowActions::revealPopOut(UITableView* table, const QRectF& target)
{
    // The strip opens beside the button, down to 34 points below its top: a
    // bottom row's strip would lie under the tab bar, so the table first
    // brings it up into the part a person sees.
    UIView* holder = table->superview();
    // Without a superview the frame cannot be converted, and the table is left where it is.
    if (!holder)
        return;
    // Table and tab bar sit in different views; a null target view converts both to window
    // coordinates, where they can be compared.
    const QRectF shown = holder->convertRectToView(table->frame(), nullptr);
    double visibleBottom = shown.bottom();
    UITabBarController* tabs = screen_->tabBarController();
    UITabBar* bar = tabs ? tabs->tabBar() : nullptr;
    if (bar && !bar->isHidden() && bar->superview())
        visibleBottom = qMin(visibleBottom, bar->superview()->convertRectToView(bar->frame(), nullptr).top());
    // The strip starts 5 points above `target` and 5 are left free below it.
    const double popBottom = target.y() - 5 + WFPopView::kHeight + 5;
    // The lowest visible point in content coordinates. With an offset of 100, the table's top at
    // 64 and the visible bottom at 654 it is 100 + 590 = 690; a strip ending at 730 then moves the
    // offset by 40 to 140.
    const double seen = table->contentOffset().y() + (visibleBottom - shown.top());
    if (popBottom > seen)
        table->setContentOffset(QPointF(table->contentOffset().x(), table->contentOffset().y() + popBottom - seen));
}

// Binds a write to a record id, not to a row or a position. `row` and `redraw` each search for the
// id when they run, since the timeline may have been rebuilt while the request was under way. Once
// this object is gone, `row` gives null.
RecordActions::Target TimelineRowActions::writeTarget(const QString& recordID)
{
    QPointer<TimelineRowActions> self(this);
    RecordActions::Target target;
    target.recordID = recordID;
    target.row = [self, recordID] { return self ? self->timeline_.rowOfRecord(recordID) : nullptr; };
    // Only the changed row is measured again.
    target.redraw = [self, recordID](bool comments) {
        const auto data = self ? self->timeline_.rowOfRecord(recordID) : nullptr;
        if (data) {
            // Measured before the reload, which would otherwise lay the row out at its old height.
            DetailTimeline::remeasure(*data, comments, float(self->screen_->view()->frame().width()));
            self->screen_->tableView()->reloadData();
        }
        // Stands outside the test so that the wait overlay goes even when the record has left the
        // timeline.
        HudToast::hideHUD();
    };
    return target;
}

void TimelineRowActions::addLike()
{
    // The pop-out's record, as shown now; the row it opened on if none is.
    const auto shown = timeline_.rowOfRecord(popRecord_);
    const auto data = shown ? shown : popRow_;
    if (!data || !data->messageBody())
        return;
    // The present like state picks the direction: a record already liked has its like taken back.
    RecordActions::like(screen_->view(), writeTarget(popRecord_), data->messageBody()->isFavour());
}

// Opens the input and notes what it is for. It overwrites `replyView` without removing an earlier
// view, so callers first close the open input or make sure there is none. A plain comment has no
// `answered`, and `replyIndex` is then -1 whatever `index` says.
void TimelineRowActions::openReplyInput(const QString& recordID, const std::shared_ptr<WFReplyBody>& answered,
                                        qint64 index, const std::optional<IndexPath>& tag, const QString& text)
{
    replyView = RecordActions::openCommentInput(screen_->view(), this, answered, tag, text);
    replyRecord_ = recordID;
    replyTarget_ = answered;
    replyIndex = answered ? index : -1;
}

void TimelineRowActions::replyMessage()
{
    // Unlike clickRichText, the pop-out's comment button replaces an open input. Closing has to
    // come first, because destorySelf also clears the fields that openReplyInput sets.
    if (replyView)
        destorySelf();
    openReplyInput(popRecord_, nullptr, -1, selectedIndexPath);
}

void TimelineRowActions::YMReplyInputWithReply(const QString& text, const std::optional<IndexPath>& replyTag)
{
    if (text.isEmpty())
        return;
    // What the input was opened for, not what its row shows now.
    const QString recordID = replyRecord_;
    // Copied with the id and the index, since destorySelf clears these members and the answer may
    // arrive after the input has closed.
    const std::shared_ptr<WFReplyBody> answered = replyTarget_;
    const qint64 index = replyIndex;
    QPointer<TimelineRowActions> self(this);
    RecordActions::comment(writeTarget(recordID), text, answered, [self, recordID, answered, index, replyTag, text] {
        // Nothing typed is lost: the input comes back with it and its target.
        if (!self)
            return;
        if (self->replyView)
            self->destorySelf();
        self->openReplyInput(recordID, answered, index, replyTag, text);
    });
}

// Takes the input away and forgets its record and target. With no input open it still resets the
// fields, so it can be called twice.
void TimelineRowActions::destorySelf()
{
    if (replyView) {
        replyView->removeFromSuperview();
        replyView = nullptr;
    }
    replyIndex = -1;
    replyRecord_.clear();
    replyTarget_.reset();
}

// --- Deletions ----------------------------------------------------------------------

void TimelineRowActions::actionSheet(UIActionSheet* sheet, int buttonIndex)
{
    // Taken out and cleared before the button is looked at, so cancelling leaves no comment
    // waiting for a later sheet.
    const QString recordID = sheetRecord_;
    const auto comment = sheetComment_;
    sheetRecord_.clear();
    sheetComment_.reset();
    // Button 0 is the delete button. The right to delete is asked here, after the choice, and not
    // when the sheet opens.
    if (buttonIndex == 0 && qobject_cast<WFActionSheet*>(sheet) && allows(QStringLiteral("删除评论")))
        RecordActions::deleteComment(writeTarget(recordID), comment, rules_.deleteCommentWait);
    replyIndex = -1;
}

void TimelineRowActions::deleteRecord(YMButton* sender)
{
    if (!allows(QStringLiteral("删除记录")))
        return;
    const auto data = rowOfButton(sender);
    if (!data || !data->messageBody())
        return;
    // Read before the question is shown. The row may have moved by the time it is answered, so
    // both the request and the removal go by this id.
    const QString recordID = data->messageBody()->posterID();
    QPointer<TimelineRowActions> self(this);
    RecordActions::confirmRecordDeletion(writeTarget(recordID), [self, recordID] {
        if (!self)
            return;
        self->timeline_.removeRecord(recordID);
        self->screen_->tableView()->reloadData();
    });
}

// --- What the record detail opened from a row reports --------------------------------

void TimelineRowActions::observeRecordChanges()
{
    // Worked out once, so `rules_.fromType` must be set before this is called; a later change of
    // it is not noticed.
    const auto place = RecordActions::placeOf(RecordActions::fromTypeOf(rules_.fromType));
    Events::observe<Events::RecordChanged>(this, [this, place](const Events::RecordChanged& changed) {
        // Other timelines' changes arrive here as well and are dropped.
        if (changed.place == place)
            applyRecordChange(changed);
    });
}

void TimelineRowActions::rebuildRows()
{
    // Shown at once: the change is on the row when the detail is left.
    timeline_.loadTextData(dynamicsShown(), float(screen_->view()->frame().width()));
    // Has to follow loadTextData, which prepares the rows for the current mode and width. This
    // redoes the whole list, whereas the redraw in writeTarget measures a single row.
    screen_->tableView()->reloadData();
}

void TimelineRowActions::applyRecordChange(const Events::RecordChanged& changed)
{
    // Holds the person for a like and the comment for a new comment; `change` tells which.
    const QVariant entry = recordVariant(changed.entry);
    bool applied = false;
    switch (changed.change) {
    case Events::RecordChanged::Change::LikeAdded:
        applied = timeline_.addLiker(changed.recordId, entry);
        break;
    case Events::RecordChanged::Change::LikeRemoved:
        applied = timeline_.removeLiker(changed.recordId, entry);
        break;
    case Events::RecordChanged::Change::CommentAdded:
        applied = timeline_.addComment(changed.recordId, entry);
        break;
    }
    // The rebuild is costly, so it is skipped when the timeline reports that it did not take the
    // change.
    if (applied)
        rebuildRows();
}
