// The home feed's table: day headers, record and dynamics rows, and what a
// tap on or inside a row opens.
#include "home/ZQHomePageViewController.h"

#include "detail/DetailFrame.h"
#include "records/WXClickModel.h"
#include "timeline/BZVoiceBubble.h"
#include "timeline/WFMessageBody.h"
#include "timeline/WFPopView.h"
#include "timeline/YMDynamicCell.h"
#include "timeline/YMTapGestureRecongnizer.h"
#include "timeline/YMTextData.h"
#include "ui/RefreshHeader.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

#include <QTimer>

namespace {

const QString kRecordCellIdentifier = QStringLiteral("ILTableViewCell");
const QString kDynamicCellIdentifier = QStringLiteral("YMDynamicCell");

} // namespace

int ZQHomePageViewController::numberOfSectionsInTableView(UITableView*) { return int(feed_.dataDict.size()); }

int ZQHomePageViewController::numberOfRowsInSection(UITableView*, int section) { return feed_.rowCount(section); }

double ZQHomePageViewController::heightForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    return feed_.rowHeight(indexPath.section, indexPath.row, segIndex != 0);
}

double ZQHomePageViewController::heightForHeaderInSection(UITableView*, int) { return DetailTimeline::kDayHeaderHeight; }

UIView* ZQHomePageViewController::viewForHeaderInSection(UITableView*, int section)
{
    return feed_.dayHeader(section, view()->frame().width());
}

UITableViewCell* ZQHomePageViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    QPointer<ZQHomePageViewController> self(this);
    if (segIndex != 0) {
        auto* cell = qobject_cast<YMDynamicCell*>(table->dequeueReusableCellWithIdentifier(kDynamicCellIdentifier));
        if (!cell)
            cell = new YMDynamicCell(UITableViewCell::CellStyle::Default, kDynamicCellIdentifier);
        QString titlesTitle;
        const auto data = feed_.tableDataSource.isEmpty() ? nullptr : feed_.rowAt(indexPath.section, indexPath.row);
        if (data) {
            const double height = DetailTimeline::dynamicRowHeight(*data);
            const QRectF frame(0, 0, UIScreen::mainScreen().bounds().width(), height);
            cell->setFrame(frame);
            cell->contentView()->setFrame(frame);
            cell->setDynamicViewWith(data);
            const auto body = data->messageBody();
            const ListPtr items = body ? body->posterDynamics() : nullptr;
            if (items && !items->isEmpty())
                if (const auto first = recordCast<WXClickModel>(items->first()))
                    titlesTitle = QStringLiteral("%1的称号").arg(first->Name());
        }
        cell->setSelDynamicBlock([self, titlesTitle](const std::shared_ptr<WXClickModel>& item) {
            if (self)
                DetailFrame::openItem(self->navigationController(), item, titlesTitle);
        });
        return cell;
    }
    auto* cell = qobject_cast<YMTableViewCell*>(table->dequeueReusableCellWithIdentifier(kRecordCellIdentifier));
    if (!cell)
        cell = new YMTableViewCell(UITableViewCell::CellStyle::Default, kRecordCellIdentifier);
    cell->setStampPath(indexPath);
    for (YMButton* button : {cell->replyBtn(), cell->delButton(), cell->locationLbl()})
        if (button)
            button->setAppendIndexPath(indexPath);
    cell->setDelegate(this);
    cell->setSelYMCellBlock([self](const std::shared_ptr<WXClickModel>& item) {
        if (self)
            DetailFrame::showPerson(self->navigationController(), item);
    });
    const auto data = feed_.sections.isEmpty() ? nullptr : feed_.rowAt(indexPath.section, indexPath.row);
    if (!data)
        return cell;
    data->setMessagePath(indexPath);
    cell->setHomePageYMViewWith(data);
    wireRow(cell, indexPath);
    const auto body = data->messageBody();
    if (!body || !body->isVoice()) {
        // No bubble of the row's earlier record stays.
        if (UIView* voice = cell->viewWithTag(YMTableViewCell::kVoiceTag))
            voice->removeFromSuperview();
    }
    return cell;
}

void ZQHomePageViewController::wireRow(YMTableViewCell* cell, const IndexPath& indexPath)
{
    // A reused row drops the targets its earlier record left.
    for (YMButton* button : {cell->replyBtn(), cell->delButton(), cell->locationLbl()})
        button->removeTarget(this);
    cell->replyBtn()->addTarget(
        this, [this](UIControl* sender) { replyAction(qobject_cast<YMButton*>(sender)); }, UIControl::TouchUpInside);
    cell->delButton()->addTarget(
        this, [this](UIControl* sender) { deleteRecord(qobject_cast<YMButton*>(sender)); }, UIControl::TouchUpInside);
    cell->locationLbl()->addTarget(
        this, [this](UIControl* sender) { showMapLocation(qobject_cast<YMButton*>(sender)); },
        UIControl::TouchUpInside);
    const auto data = feed_.rowAt(indexPath.section, indexPath.row);
    const auto body = data ? data->messageBody() : nullptr;
    ZQRecordDetailController::replaceNameTap(cell->userNameLbl(), this, body ? body->posterUserID() : QString(),
                                             [this](UIGestureRecognizer* tap) { showPersonInfo(tap); });
    if (YMButton* origin = cell->fromButton()) {
        origin->removeTarget(this);
        origin->setAppendIndexPath(indexPath);
        origin->addTarget(
            this, [this](UIControl* sender) { showFormInfo(qobject_cast<YMButton*>(sender)); },
            UIControl::TouchUpInside);
    }
}

void ZQHomePageViewController::didSelectRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    if (segIndex == 0)
        openRecordDetail(indexPath);
}

void ZQHomePageViewController::openRecordDetail(const IndexPath& indexPath)
{
    const auto data = feed_.rowAt(indexPath.section, indexPath.row);
    const auto body = data ? data->messageBody() : nullptr;
    UINavigationController* navigation = navigationController();
    if (!body || !navigation)
        return;
    auto* detail = new ZQRecordDetailController;
    // The detail works on copies and reports its likes and comments back.
    detail->messageData = data->copy();
    detail->messageData->setMessageBody(body->copy());
    detail->fromType = 0;
    navigation->pushViewController(detail, true);
}

void ZQHomePageViewController::jumpRecordDetail(const std::optional<IndexPath>& path)
{
    if (path && segIndex == 0)
        openRecordDetail(*path);
}

void ZQHomePageViewController::scrollViewDidScroll(UIScrollView*) { dismissPopOut(); }

void ZQHomePageViewController::scrollViewDidScrollToTop(UIScrollView*)
{
    if (RefreshHeader* header = tableView() ? tableView()->refreshHeader() : nullptr)
        header->beginRefreshing();
    QTimer::singleShot(0, this, [this] { headerRefreshing(); });
}

void ZQHomePageViewController::stop(BZVoiceBubble* bubble)
{
    // One clip plays at a time.
    if (iVoiceBubble && iVoiceBubble != bubble)
        iVoiceBubble->stop();
    iVoiceBubble = bubble;
}

void ZQHomePageViewController::stopVoice()
{
    if (iVoiceBubble)
        iVoiceBubble->stop();
}

void ZQHomePageViewController::showImageViewWithImageViews(const ListPtr& pictures, int tag)
{
    RecordActions::showPictures(view(), pictures, tag);
}

void ZQHomePageViewController::changeFoldState(const std::shared_ptr<YMTextData>&, int)
{
    // The row already flipped its record's fold: only its height changes.
    tableView()->reloadData();
}

void ZQHomePageViewController::showMapLocation(YMButton* sender)
{
    const auto data = sender && sender->appendIndexPath()
                          ? feed_.rowAt(sender->appendIndexPath()->section, sender->appendIndexPath()->row)
                          : nullptr;
    if (data && data->messageBody())
        RecordActions::showPlace(navigationController(), *data->messageBody());
}

void ZQHomePageViewController::showPersonInfo(UIGestureRecognizer* recognizer)
{
    auto* tap = qobject_cast<YMTapGestureRecongnizer*>(recognizer);
    if (!tap)
        return;
    auto person = std::make_shared<WXClickModel>();
    person->setID(tap->userID());
    DetailFrame::showPerson(navigationController(), person);
}

void ZQHomePageViewController::showFormInfo(YMButton* sender)
{
    if (!sender)
        return;
    const QString type = sender->objType();
    // A customer, a contact or a deal; a record's other sources open nothing.
    if (type != QLatin1String("1") && type != QLatin1String("2") && type != QLatin1String("4"))
        return;
    auto item = std::make_shared<WXClickModel>();
    item->setID(sender->objID());
    item->setObjType(type);
    DetailFrame::openItem(navigationController(), item);
}
