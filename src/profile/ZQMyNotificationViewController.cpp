#include "profile/ZQMyNotificationViewController.h"

#include "foundation/DebugLog.h"
#include "kits/homefeed/ZQHomeModel.h"
#include "kits/homefeed/ZQHomePageNotiView.h"
#include "kits/homefeed/ZQHomeRequest.h"
#include "kits/timeline/TimelineRowActions.h"
#include "profile/ZQMyNotiTableViewCell.h"
#include "profile/ZQTitleMyViewController.h"
#include "records/WXClickModel.h"
#include "records/ZQPaymentModel.h"
#include "routes/BriefingRoutes.h"
#include "routes/DealRoutes.h"
#include "routes/Events.h"
#include "shell/ZQNothingView.h"
#include "ui/RefreshAutoFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

namespace {

const ResourceRegistry::ScreenRegistration kNotificationRegistration(
    QString::fromLatin1(ZQMyNotificationViewController::kResourceName),
    [] { return new ZQMyNotificationViewController; });

struct Box {
    const char* title;
    const char* icon;
};
constexpr Box kBoxes[ZQMyNotificationViewController::kBoxCount] = {
    {"简报", "btn_237_n"}, {"记录", "btn_238_n"}, {"客户", "btn_239_n"}, {"其他", "btn_241_n"}};

constexpr double kTileTop = 15;
constexpr double kLineHeight = 1;
constexpr double kBottomRule = 0.5;
constexpr double kLineAnimation = 0.2;
constexpr double kReadAllWidth = 81;
constexpr double kReadAllHeight = 30;
constexpr double kReadAllFontSize = 14;

QColor greenColour() { return Style::rgba(5, 165, 127); }

double screenWidth() { return UIScreen::mainScreen().bounds().width(); }

// A count as the tiles and the notification carry it: a number as its
// decimal text, a text as it is.
QString countText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return QString::number(value.toLongLong());
}

} // namespace

ZQMyNotificationViewController::ZQMyNotificationViewController(QObject* parent) : ZQListViewController(parent) {}

ZQMyNotificationViewController::~ZQMyNotificationViewController() = default;

void ZQMyNotificationViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    setTitle(QStringLiteral("通知"));
    navigationItem()->setTitle(QStringLiteral("通知"));
    view()->setBackgroundColor(Style::whiteColor());
    const double width = screenWidth();

    auto* header = new UIView(QRectF(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(Style::whiteColor());
    auto* rule = new UIView(QRectF(0, kHeaderHeight - kBottomRule, width, kBottomRule));
    rule->setBackgroundColor(greenColour());
    header->addSubview(rule);
    for (int i = 0; i < kBoxCount; ++i) {
        auto* tile = ResourceRegistry::shared().makeView<ZQHomePageNotiView>(this);
        if (!tile)
            continue;
        QRectF frame = tile->frame();
        frame.moveTopLeft(QPointF(i * width / kBoxCount, kTileTop));
        tile->setFrame(frame);
        tile->nameLable()->setText(QString::fromUtf8(kBoxes[i].title));
        tile->imgView()->setImage(UIImage::imageNamed(QString::fromLatin1(kBoxes[i].icon)));
        tile->showCount(QStringLiteral("0"));
        tile->setTag(kFirstTileTag + i);
        tile->addTarget(this, [this](UIControl* sender) { tileTapped(sender); }, UIControl::TouchUpInside);
        header->addSubview(tile);
    }
    const double lineX = notiType >= 1 && notiType <= kBoxCount ? width / kBoxCount * double(notiType - 1) : 0;
    auto* line = new UIView(QRectF(lineX, kHeaderHeight - kLineHeight, width / kBoxCount, kLineHeight));
    line->setBackgroundColor(greenColour());
    header->addSubview(line);
    view()->addSubview(header);
    header_ = header;
    line_ = line;

    UITableView* table = tableView();
    QRectF frame = table->frame();
    frame.setTop(kHeaderHeight);
    table->setFrame(frame);
    if (nothingView())
        nothingView()->setFrame(QRectF(QPointF(0, 0), frame.size()));
    table->setSeparatorColor(QColor(Qt::transparent));
    table->setSeparatorInset(QMarginsF());
    table->setLayoutMargins(QMarginsF());
    hideExtraCellLineForTableView(table);

    auto* readAll = new UIButton(QRectF(0, 0, kReadAllWidth, kReadAllHeight));
    readAll->setTag(kReadAllButtonTag);
    readAll->setBackgroundImage(UIImage::imageNamed(QStringLiteral("bg_img_122")), UIControl::StateNormal);
    readAll->setBackgroundImage(UIImage::imageNamed(QStringLiteral("bg_img_122")), UIControl::StateSelected);
    readAll->setTitle(QStringLiteral("全部已读"), UIControl::StateNormal);
    readAll->setTitleColor(Style::rgba(178, 178, 178), UIControl::StateNormal);
    readAll->titleLabel()->setFont(Style::systemFont(kReadAllFontSize));
    readAll->setAdjustsImageWhenHighlighted(false);
    readAll->addTarget(this, [this](UIControl*) { haveAllRead(); }, UIControl::TouchUpInside);
    navigationItem()->setRightBarButtonItem(new UIBarButtonItem(readAll));

    setupHeaderRefresh(true, true);
}

void ZQMyNotificationViewController::viewWillDisappear(bool animated)
{
    ZQListViewController::viewWillDisappear(animated);
    if (returnNotiArray_)
        returnNotiArray_(unreadArray_);
}

ZQHomePageNotiView* ZQMyNotificationViewController::tileOfBox(int box) const
{
    if (!header_ || box < 1 || box > kBoxCount)
        return nullptr;
    return ResourceRegistry::control<ZQHomePageNotiView>(header_, kFirstTileTag + box - 1);
}

// --- Pages ---------------------------------------------------------------------------

void ZQMyNotificationViewController::headerRefreshing() { requestData(1); }

void ZQMyNotificationViewController::footerRefreshing() { requestData(page_ + 1); }

void ZQMyNotificationViewController::requestData(qint64 page)
{
    auto param = std::make_shared<ZQTarnNoticeParamsModel>();
    param->setPage(page);
    param->setRowsPerPage(kRowsPerPage);
    param->setBox(QString::number(notiType));
    if (page > 1 && !timestamp_.isEmpty())
        param->setTimestamp(timestamp_);
    const quint64 number = ++lastRequest_;
    QPointer<ZQMyNotificationViewController> self(this);
    ZQHomeRequest::getTarnNoticeListWithParam(
        param,
        [self, number, page](const QVariant& result) {
            if (!self)
                return;
            if (number != self->lastRequest_) {
                // Overtaken by a later request: only its spinner ends.
                if (RefreshFooter* footer = self->tableView()->refreshFooter(); footer && page > 1)
                    footer->endRefreshing();
                return;
            }
            self->takeReply(result, page);
        },
        [self, number](const std::optional<Error>&) {
            if (!self)
                return;
            if (number == self->lastRequest_) {
                self->endRefresh();
            } else if (RefreshFooter* footer = self->tableView()->refreshFooter()) {
                footer->endRefreshing();
            }
        },
        this);
}

void ZQMyNotificationViewController::takeReply(const QVariant& result, qint64 page)
{
    const auto reply = recordCast<ZQTarnNoticeResultModel>(result);
    endRefresh();
    if (!reply)
        return;
    page_ = page;
    if (!reply->timestamp().isNull())
        timestamp_ = reply->timestamp();
    else if (page == 1)
        timestamp_.clear();
    unreadArray_ = reply->unread() ? *reply->unread() : QVariantList();
    countUnreadCount();

    auto rows = page == 1 || !dataArray() ? std::make_shared<QVariantList>() : std::make_shared<QVariantList>(*dataArray());
    const double width = view() ? view()->bounds().width() : screenWidth();
    for (const auto& notice : recordsOf<ZQTarnNoticeListModel>(reply->list())) {
        notice->setTextHeight(ZQMyNotiTableViewCell::textHeightFor(notice->Content(), width));
        rows->append(recordVariant(notice));
    }
    setDataArray(rows);
    UITableView* table = tableView();
    table->reloadData();
    const bool empty = rows->isEmpty();
    table->setBackgroundView(empty ? nothingView() : nullptr);
    if (RefreshFooter* footer = table->refreshFooter()) {
        if (reply->count() < kRowsPerPage)
            footer->noticeNoMoreData();
        else
            footer->resetNoMoreData();
    }
}

// --- Counts ----------------------------------------------------------------------------

QString ZQMyNotificationViewController::countOfBox(int box) const
{
    return box >= 1 && box <= unreadArray_.size() ? countText(unreadArray_.at(box - 1)) : QStringLiteral("0");
}

void ZQMyNotificationViewController::countUnreadCount()
{
    for (int box = 1; box <= kBoxCount; ++box) {
        if (ZQHomePageNotiView* tile = tileOfBox(box))
            tile->showCount(countOfBox(box));
    }
    // The home page hears only of what the reply told.
    if (notiType >= 1 && notiType <= unreadArray_.size() && notiType <= kBoxCount)
        Events::post(Events::NoticeCountChanged{Events::NoticeCountChanged::boxNumbered(notiType),
                                                countText(unreadArray_.at(notiType - 1))});
}

void ZQMyNotificationViewController::reduceUnreadCount()
{
    const int index = notiType >= 2 && notiType <= kBoxCount ? int(notiType - 1) : 0;
    const qint64 count = countOfBox(index + 1).toLongLong();
    if (count < 1 || index >= unreadArray_.size())
        return;
    unreadArray_[index] = QString::number(count - 1);
    countUnreadCount();
}

void ZQMyNotificationViewController::haveAllRead()
{
    if (timestamp_.isEmpty())
        return;
    auto param = std::make_shared<ZQTarnNoticeParamsModel>();
    param->setTimestamp(timestamp_);
    QPointer<ZQMyNotificationViewController> self(this);
    // Read is read, whether or not the screen is still there.
    ZQHomeRequest::setNoticeAllReadWithParam(
        param,
        [self](const QVariant&) {
            if (self)
                self->reloadFirstPage();
            Events::post(Events::NoticeCountChanged{Events::NoticeCountChanged::Box::All,
                                                    QStringLiteral("0")});
        },
        [](const std::optional<Error>& error) {
            ZQLog(QStringLiteral("notice read-all failed: %1").arg(error ? error->code : 0));
        });
}

void ZQMyNotificationViewController::tileTapped(UIControl* tile)
{
    if (!tile)
        return;
    notiType = tile->tag() - (kFirstTileTag - 1);
    const double x = screenWidth() / kBoxCount * double(tile->tag() - kFirstTileTag);
    QPointer<UIView> line(line_);
    UIView::animate(kLineAnimation, [line, x] {
        if (line) {
            QRectF frame = line->frame();
            frame.moveLeft(x);
            line->setFrame(frame);
        }
    });
    reloadFirstPage();
}

void ZQMyNotificationViewController::reloadFirstPage()
{
    // A header already turning (a page still loading) would take no second
    // start: the first page is asked at once, overtaking it.
    RefreshHeader* header = tableView() ? tableView()->refreshHeader() : nullptr;
    if (header && !header->isRefreshing())
        header->beginRefreshing();
    else
        headerRefreshing();
}

// --- Rows ----------------------------------------------------------------------------------

std::shared_ptr<ZQTarnNoticeListModel> ZQMyNotificationViewController::noticeAt(int row)
{
    const auto rows = dataArray();
    if (!rows || row < 0 || row >= rows->size())
        return nullptr;
    return recordCast<ZQTarnNoticeListModel>(rows->at(row));
}

int ZQMyNotificationViewController::numberOfRowsInSection(UITableView*, int)
{
    const auto rows = dataArray();
    return rows ? int(rows->size()) : 0;
}

UITableViewCell* ZQMyNotificationViewController::cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    auto* cell = qobject_cast<ZQMyNotiTableViewCell*>(
        tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(ZQMyNotiTableViewCell::kReuseIdentifier)));
    if (!cell) {
        cell = new ZQMyNotiTableViewCell;
        QPointer<ZQMyNotificationViewController> self(this);
        QPointer<ZQMyNotiTableViewCell> guarded(cell);
        cell->rowTapped = [self, guarded] {
            if (!self || !guarded)
                return;
            if (const auto path = self->tableView()->indexPathForCell(guarded))
                self->didSelectRowAtIndexPath(self->tableView(), *path);
        };
    }
    cell->handleData(noticeAt(indexPath.row));
    return cell;
}

double ZQMyNotificationViewController::heightForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    const auto notice = noticeAt(indexPath.row);
    return notice ? notice->textHeight() + ZQMyNotiTableViewCell::kRowPadding : 0;
}

void ZQMyNotificationViewController::didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    const auto notice = noticeAt(indexPath.row);
    if (!notice || notice->ObjType() == QLatin1String("0"))
        return;
    QPointer<ZQMyNotificationViewController> self(this);
    route(*notice);
    if (!self || notice->IsRead() != 0)
        return;
    notice->setIsRead(1);
    // The row is found again by its notice: the table may have changed.
    const auto rows = dataArray();
    for (int row = 0; rows && row < rows->size(); ++row) {
        if (recordCast<ZQTarnNoticeListModel>(rows->at(row)) == notice) {
            tableView->reloadRowsAtIndexPaths({IndexPath(0, row)}, UITableView::RowAnimation::None);
            break;
        }
    }
    reduceUnreadCount();
}

void ZQMyNotificationViewController::route(const ZQTarnNoticeListModel& notice)
{
    const QString type = notice.ObjType();
    const QString id = notice.ObjID();
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    // Every kind but the user's own titles opens one object: without its id
    // the screen would open on nothing and fetch it with an empty id.
    const bool ownTitles = type == QLatin1String("41") || type == QLatin1String("42");
    if (!ownTitles && id.trimmed().isEmpty())
        return;
    const bool closing = notice.NoticeType() == QLatin1String("12") || notice.NoticeType() == QLatin1String("13");
    // A customer, a contact, a deal, a record or a person opens as a name in
    // a timeline opens it.
    if (type == QLatin1String("1") || type == QLatin1String("2") || (type == QLatin1String("4") && !closing) ||
        type == QLatin1String("37") || type == QLatin1String("99")) {
        auto item = std::make_shared<WXClickModel>();
        item->setID(id);
        item->setObjType(type);
        TimelineRowActions::openItem(navigation, item);
        return;
    }
    UIViewController* next = nullptr;
    if (type == QLatin1String("4")) {
        next = DealRoutes::makeDealForm({.dealId = id,
                                         .editor = true,
                                         .closingStage = notice.NoticeType() == QLatin1String("12") ? 5 : 6,
                                         .noticeTime = notice.Time(),
                                         .backToOpener = true});
    } else if (type == QLatin1String("35")) {
        auto deal = std::make_shared<ZQAddPaymentResultOpportunityModel>();
        deal->setID(id);
        deal->setOwnerID(notice.OwnerID());
        deal->setRelUsers(notice.RelUsers());
        deal->setEndDate(notice.EndDate());
        next = DealRoutes::makeDealPayments(id, deal);
    } else if (type == QLatin1String("41") || type == QLatin1String("42")) {
        // The user's own titles: no `ID`.
        if (auto* screen = ResourceRegistry::shared().make<ZQTitleMyViewController>()) {
            screen->iSelectIndex = type == QLatin1String("41") ? 0 : 1;
            next = screen;
        }
    } else if (type == QLatin1String("210")) {
        next = BriefingRoutes::makeBriefingDetail(id);
    }
    if (next)
        navigation->pushViewController(next, true);
}
