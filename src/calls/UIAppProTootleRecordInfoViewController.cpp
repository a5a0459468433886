/*
 * Shows the past calls with the people of one call record, under a header with their pictures and
 * names. loadData sends three values from dataDic to the server and splits the answer:
 * processHeader fills the header, while processLogDataArray groups the calls by day and stores the
 * groups as the screen's data array. The table methods then only read that array, through rowsOf
 * for the rows and directly for the section count and day headers. Each group is a map with the
 * day text under "key" and its calls under "data". The file also holds the row's cell and the
 * start-up steps shared with the minutes screen.
 */
#include "calls/UIAppProTootleRecordInfoViewController.h"

#include "im/client/ATalkService.h"
#include "toolkit/data/NSDictionaryGetValue.h"
#include "toolkit/views/UIGroupAvatarImageView.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITableView.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

namespace {

const ResourceRegistry::ScreenRegistration
    kRegistration(QString::fromLatin1(UIAppProTootleRecordInfoViewController::kResourceName),
                  [] { return new UIAppProTootleRecordInfoViewController; });

const QColor kLineColor(230, 230, 230);
const QString kDefaultAvatar = QStringLiteral("avatar_default");

// Returns a rule 1 high that belongs to no view yet; the caller has to add it.
UIView* line(double top, double width)
{
    auto* view = new UIView(QRectF(0, top, width, 1));
    view->setBackgroundColor(kLineColor);
    return view;
}

} // namespace

UIAPPTalkDetailTableViewCell::UIAPPTalkDetailTableViewCell(CellStyle style, const QString& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    // The icon ends at 35 and the text starts at 45, leaving a gap of 10 and a right margin of 15.
    // With 12 above and below its 20, the icon is centred on the label's height of 44.
    auto* icon = new UIImageView(QRectF(15, 12, 20, 20));
    icon->setContentMode(UIView::ContentMode::ScaleAspectFit);
    contentView()->addSubview(icon);
    contactState = icon;
    auto* label = new UILabel(QRectF(45, 0, Style::kScreenWidth - 60, 44));
    label->setTextColor(QColor(0, 0, 0));
    label->setFont(Style::systemFont(12));
    contentView()->addSubview(label);
    timeLabel = label;
}

UIAppProTootleRecordInfoViewController::UIAppProTootleRecordInfoViewController(QObject* parent)
    : UIMainViewController(parent)
{
}

UIAppProTootleRecordInfoViewController::~UIAppProTootleRecordInfoViewController() = default;

bool UIAppProTootleRecordInfoViewController::prevInit()
{
    showTitle = QStringLiteral("通话详情");
    return UIMainViewController::prevInit();
}

// Called from viewDidLoad after the base's own. The views are set up before the refresh starts, so
// that the load finds them in place, and the table is asked for only after initView and may be
// null.
void showCallScreenAndLoad(UIMainViewController& screen)
{
    screen.view()->setBackgroundColor(Qt::white);
    screen.initView();
    screen.headerRefreshing();
    if (UITableView* table = screen.tableView())
        table->setBackgroundColor(Qt::transparent);
}

void UIAppProTootleRecordInfoViewController::viewDidLoad()
{
    UIMainViewController::viewDidLoad();
    showCallScreenAndLoad(*this);
}

// The parts add up to kHeaderHeight: names from 0 to 59, a rule at 59, the caption from 60 to 89
// and a rule at 89, which ends at 90. A change to one part moves all those below it.
void UIAppProTootleRecordInfoViewController::initTopToolbarView()
{
    const double width = Style::kScreenWidth;
    auto* header = new UIView(QRectF(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(Qt::white);
    auto* avatars = new UIGroupAvatarImageView(QRectF(10, 10, 40, 40));
    header->addSubview(avatars);
    avatarsView = avatars;
    auto* names = new UILabel(QRectF(60, 0, width - 70, 59));
    // Zero lines means no limit, so a long list of names wraps within the label.
    names->setNumberOfLines(0);
    names->setFont(Style::fontWithName(QStringLiteral("AvenirNext-DemiBold"), 16));
    names->setBackgroundColor(Qt::white);
    header->addSubview(names);
    namesLabel = names;
    header->addSubview(line(59, width));
    auto* caption = new UILabel(QRectF(10, 60, width - 20, 29));
    caption->setFont(Style::fontWithName(QStringLiteral("AvenirNext-DemiBold"), 14));
    caption->setTextColor(QColor(0, 0, 0));
    caption->setText(QStringLiteral("历史通话"));
    header->addSubview(caption);
    header->addSubview(line(89, width));
    setTopToolbarView(header);
}

void UIAppProTootleRecordInfoViewController::initTableView()
{
    auto* table = new UITableView(QRectF(0, 0, Style::kScreenWidth, Style::kScreenHeight - kTopBarsHeight),
                                  UITableView::Style::Plain);
    table->setDelegate(this);
    table->setDataSource(this);
    table->setSeparatorStyle(UITableView::SeparatorStyle::None);
    table->setSeparatorInset(QMarginsF());
    // cellForRowAtIndexPath dequeues by this same identifier; the two must stay equal for cells to
    // be reused.
    table->registerClass<UIAPPTalkDetailTableViewCell>(QString::fromLatin1(UIAPPTalkDetailTableViewCell::kIdentifier));
    setTableView(table);
}

void UIAppProTootleRecordInfoViewController::loadData()
{
    WaitViewUtil::startLoading();
    // dataDic must hold the call record before the view loads, because viewDidLoad starts the
    // first request. The answer is not written back to it, so a later refresh asks with the same
    // three values.
    const qint64 id = NSDictionaryGetValue::integerValue(dataDic, 0, QStringLiteral("id"));
    QString telVal = NSDictionaryGetValue::stringValueDefault(dataDic, QString(), QStringLiteral("tel_val"));
    // A record without a number still asks, with the empty text.
    if (telVal.isNull())
        telVal = QStringLiteral("");
    const qint64 talkId = NSDictionaryGetValue::integerValue(dataDic, 0, QStringLiteral("talk_id"));
    // Becomes null if the screen is destroyed while the request runs; the callbacks then close the
    // wait view and do nothing else.
    QPointer<UIAppProTootleRecordInfoViewController> self(this);
    ATalkService::getTalkRecordInfoByUserId(
        id, telVal, talkId,
        [self](const QVariant& value) {
            WaitViewUtil::endLoading();
            if (!self)
                return;
            const QVariantMap data = value.toMap();
            // Both parts are processed before reloadData, since the table reads the groups that
            // processLogDataArray stores. An answer without "linker" or "log" gives empty lists:
            // the default picture, no names and no sections.
            self->processHeader(data.value(QStringLiteral("linker")).toList());
            self->processLogDataArray(data.value(QStringLiteral("log")).toList());
            if (UITableView* table = self->tableView())
                table->reloadData();
            self->endLoading(false);
        },
        [self](const std::shared_ptr<ErrorModel>&) {
            WaitViewUtil::endLoading();
            if (self)
                self->endLoading(false);
        });
}

void UIAppProTootleRecordInfoViewController::processHeader(const QVariantList& linker)
{
    QString names;
    QStringList avatars;
    for (const QVariant& item : linker) {
        const QVariantMap person = item.toMap();
        // The space goes before each name, so "Li" and "Wang" give " Li Wang", with a leading
        // space as well.
        names += QLatin1Char(' ') + NSDictionaryGetValue::stringValueDefault(person, QString(), QStringLiteral("name"));
        avatars.append(NSDictionaryGetValue::stringValueDefault(person, QString(), QStringLiteral("avatar")));
    }
    if (avatarsView) {
        // One person's picture is loaded on its own, while two or more go to the view as a group
        // with the default picture alongside. The count is of people, not of addresses: a person
        // without a picture still adds an entry.
        if (avatars.isEmpty())
            avatarsView->setImage(UIImage::imageNamed(kDefaultAvatar));
        else if (avatars.size() == 1)
            avatarsView->loadAvatarWithURL(avatars.first());
        else
            avatarsView->loadImageArray(avatars, UIImage::imageNamed(kDefaultAvatar));
    }
    if (namesLabel)
        namesLabel->setText(names);
}

// The result is both the grouping key and the visible header, so a change to its format must still
// give different days different texts. The day is taken in local time, which decides where a call
// near midnight belongs.
QString UIAppProTootleRecordInfoViewController::dayText(const QDateTime& date)
{
    // The client speaks Chinese only: the weekday too, whatever the device's language.
    const QDateTime local = date.toLocalTime();
    return QStringLiteral("    ") + local.toString(QStringLiteral("yyyy年MM月dd日")) + QLatin1Char(' ')
           + QLocale(QLocale::Chinese, QLocale::China).toString(local.date(), QStringLiteral("ddd"));
}

// Groups calls by day without sorting. Calls on days A, B, A give two groups: A with the first and
// third call, then B with the second. Both groups and rows keep the order of first arrival.
void UIAppProTootleRecordInfoViewController::processLogDataArray(const QVariantList& log)
{
    auto groups = std::make_shared<QVariantList>();
    // Maps a day's text to its index in groups. Groups are only appended, so an index stays valid
    // for the whole loop.
    QHash<QString, int> positions;
    for (const QVariant& item : log) {
        const QVariantMap entry = item.toMap();
        const QDateTime date = QDateTime::fromSecsSinceEpoch(
            NSDictionaryGetValue::integerValue(entry, 0, QStringLiteral("created")));
        const QString day = dayText(date);
        int position = positions.value(day, -1);
        if (position < 0) {
            position = static_cast<int>(groups->size());
            positions.insert(day, position);
            groups->append(QVariantMap{{QStringLiteral("key"), day}, {QStringLiteral("data"), QVariantList()}});
        }
        // The row keeps the server's keys and gains "image" and "showTime", the two that
        // cellForRowAtIndexPath reads.
        QVariantMap row = entry;
        const bool caller = NSDictionaryGetValue::integerValue(entry, 0, QStringLiteral("is_caller")) == 1;
        row.insert(QStringLiteral("image"), caller ? QStringLiteral("pic_img_61") : QStringLiteral("pic_img_60"));
        row.insert(QStringLiteral("showTime"),
                   QStringLiteral("%1    %2")
                       .arg(date.toLocalTime().toString(QStringLiteral("HH:mm")),
                            processTalkTotalTime(
                                NSDictionaryGetValue::integerValue(entry, 0, QStringLiteral("total_time")))));
        // toMap and toList return copies, so the extended list has to be put back into the group
        // and the group back into groups; without either step the new row would be lost.
        QVariantMap group = (*groups)[position].toMap();
        QVariantList rows = group.value(QStringLiteral("data")).toList();
        rows.append(row);
        group.insert(QStringLiteral("data"), rows);
        (*groups)[position] = group;
    }
    // The finished list replaces the former one as a whole, so a refresh does not add to old
    // groups.
    setDataArray(groups);
}

// For 3725 seconds, minutes is 62 and secs is 5. The text grows from "通话5秒" to "通话2分5秒" and then
// "通话1小时2分5秒". At exactly 3600 the smaller units stay as zeros: "通话1小时0分0秒".
QString UIAppProTootleRecordInfoViewController::processTalkTotalTime(qint64 seconds)
{
    // Truncating division: a negative length keeps its sign in the seconds.
    const qint64 minutes = seconds / 60;
    const qint64 secs = seconds % 60;
    QString text = QStringLiteral("通话") + QStringLiteral("%1秒").arg(secs);
    if (minutes >= 1) {
        // Index 2 is just behind "通话". Minutes go in first and hours at the same index afterwards,
        // which puts the hours in front.
        text.insert(2, QStringLiteral("%1分").arg(minutes % 60));
        const qint64 hours = minutes / 60;
        if (hours >= 1)
            text.insert(2, QStringLiteral("%1小时").arg(hours));
    }
    return text;
}

QVariantList UIAppProTootleRecordInfoViewController::rowsOf(int section) const
{
    // The cast lets this const method call dataArray(); the groups are only read. A missing array
    // or a section outside it gives an empty list, hence no rows.
    const auto groups = const_cast<UIAppProTootleRecordInfoViewController*>(this)->dataArray();
    if (!groups || section < 0 || section >= groups->size())
        return {};
    return groups->at(section).toMap().value(QStringLiteral("data")).toList();
}

int UIAppProTootleRecordInfoViewController::numberOfSectionsInTableView(UITableView*)
{
    return static_cast<int>(dataArray()->size());
}

int UIAppProTootleRecordInfoViewController::numberOfRowsInSection(UITableView*, int section)
{
    return static_cast<int>(rowsOf(section).size());
}

double UIAppProTootleRecordInfoViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return kRowHeight;
}

double UIAppProTootleRecordInfoViewController::heightForHeaderInSection(UITableView*, int)
{
    return kSectionHeaderHeight;
}

UIView* UIAppProTootleRecordInfoViewController::viewForHeaderInSection(UITableView* table, int section)
{
    const double width = table ? table->frame().width() : Style::kScreenWidth;
    auto* header = new UIView(QRectF(0, 0, width, kSectionHeaderHeight));
    header->setBackgroundColor(Qt::transparent);
    // The label starts 5 left of the header's edge; the four spaces at the start of dayText's
    // result move the visible text inwards again.
    auto* label = new UILabel(QRectF(-5, 0, width, kSectionHeaderHeight));
    label->setTextAlignment(NSTextAlignment::Left);
    label->setTextColor(QColor(0, 0, 0));
    label->setFont(Style::fontWithName(QStringLiteral("AvenirNext-DemiBold"), 12));
    const auto groups = dataArray();
    if (section >= 0 && section < groups->size())
        label->setText(groups->at(section).toMap().value(QStringLiteral("key")).toString());
    header->addSubview(label);
    return header;
}

UITableViewCell* UIAppProTootleRecordInfoViewController::cellForRowAtIndexPath(UITableView* table,
                                                                                const IndexPath& indexPath)
{
    auto* cell = qobject_cast<UIAPPTalkDetailTableViewCell*>(table->dequeueReusableCellWithIdentifier(
        QString::fromLatin1(UIAPPTalkDetailTableViewCell::kIdentifier)));
    // The new cell's default identifier is the one dequeued above.
    if (!cell)
        cell = new UIAPPTalkDetailTableViewCell;
    cell->setSelectionStyle(UITableViewCell::SelectionStyle::None);
    // A row outside the list gives an empty map, and the cell then shows no icon and no text.
    const QVariantMap row = rowsOf(indexPath.section).value(indexPath.row).toMap();
    const QString image = row.value(QStringLiteral("image")).toString();
    // An empty image is set on purpose: a reused cell would otherwise keep the icon of its former
    // row.
    if (cell->contactState)
        cell->contactState->setImage(image.isEmpty() ? UIImage() : UIImage::imageNamed(image));
    if (cell->timeLabel)
        cell->timeLabel->setText(row.value(QStringLiteral("showTime")).toString());
    return cell;
}
