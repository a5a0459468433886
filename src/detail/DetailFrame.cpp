#include "detail/DetailFrame.h"

#include "timeline/WFMessageBody.h"
#include "timeline/WXTHModel.h"
#include "timeline/YMButton.h"
#include "timeline/YMTableViewCell.h"
#include "timeline/YMTextData.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITableView.h"

namespace {

const QString kRecordCellIdentifier = QStringLiteral("ILTableViewCell");

} // namespace

DetailFrame::DetailFrame(DetailSummary::Kind kind, QObject* parent)
    : ZQListViewController(parent), kind_(kind),
      timeline_(kind == DetailSummary::Kind::Customer ? DetailTimeline::Screen::Customer
                : kind == DetailSummary::Kind::Deal   ? DetailTimeline::Screen::Deal
                                                      : DetailTimeline::Screen::Contact)
{
    numberPerPage = kRowsPerPage;
}

DetailFrame::~DetailFrame() = default;

void DetailFrame::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    hideExtraCellLineForTableView(tableView());
    numberPerPage = kRowsPerPage;
    setupHeaderRefresh(true, true);
}

void DetailFrame::loadSummary(DetailSummary::Fields extra)
{
    DetailSummary::Fields fields = extra;
    fields.privileges = &privileges;
    fields.obj = &obj;
    fields.request = &summaryRequests_;
    fields.timeline = &timeline_;
    fields.headModel = &headModel;
    DetailSummary::load(this, kind_, ID, fields);
}

void DetailFrame::footerRefreshing() { getMoreRecordData(); }

void DetailFrame::getMoreRecordData()
{
    DetailSummary::loadMore(this, kind_, ID, &timeline_);
}

int DetailFrame::numberOfSectionsInTableView(UITableView*) { return int(timeline_.dataDict.size()); }

int DetailFrame::numberOfRowsInSection(UITableView*, int section) { return timeline_.rowCount(section); }

double DetailFrame::heightForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    return timeline_.rowHeight(indexPath.section, indexPath.row, segIndex != 0);
}

double DetailFrame::heightForHeaderInSection(UITableView*, int) { return DetailTimeline::kDayHeaderHeight; }

UIView* DetailFrame::viewForHeaderInSection(UITableView*, int section)
{
    const double width = view()->frame().width();
    auto* header = new UIView(QRectF(0, 0, width, DetailTimeline::kDayHeaderHeight));
    header->setBackgroundColor(Style::colorFromHex(QStringLiteral("#efeef4")));
    const QRectF badge((width - 109) / 2, 10, 109, 16);
    auto* picture = new UIImageView(UIImage::imageNamed(QStringLiteral("bg_img_21")));
    picture->setFrame(badge);
    header->addSubview(picture);
    auto* label = new UILabel;
    label->setFrame(badge);
    label->setTextAlignment(NSTextAlignment::Center);
    label->setFont(Style::systemFont(10));
    label->setTextColor(Qt::white);
    label->setText(timeline_.dayTitle(section));
    header->addSubview(label);
    return header;
}

UITableViewCell* DetailFrame::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    auto* cell = qobject_cast<YMTableViewCell*>(table->dequeueReusableCellWithIdentifier(kRecordCellIdentifier));
    if (!cell)
        cell = new YMTableViewCell(UITableViewCell::CellStyle::Default, kRecordCellIdentifier);
    cell->setStampPath(indexPath);
    const auto data = timeline_.rowAt(indexPath.section, indexPath.row);
    if (!data)
        return cell;
    data->setMessagePath(indexPath);
    if (kind_ == DetailSummary::Kind::Customer)
        cell->setHomePageYMViewWith(data);
    else
        cell->setYMViewWith(data);
    const auto body = data->messageBody();
    if (!body || !body->isVoice()) {
        if (UIView* voice = cell->viewWithTag(YMTableViewCell::kVoiceTag))
            voice->removeFromSuperview();
    }
    return cell;
}
