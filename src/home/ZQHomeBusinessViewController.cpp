/*
 * Loads deals page by page for one period and kind and shows the selection's totals in a strip.
 * viewDidLoad builds the strip and installs the pull-down, which starts the first load; every load
 * goes through request(), and a current successful reply through answered(). They share page_,
 * timeStamp_ and listNumber_: a first page clears the stamp and raises the number, and an accepted
 * reply stores the page and stamp the next request builds on. Period and kind must be set before
 * the view loads, since the title is made only there.
 */
#include "home/ZQHomeBusinessViewController.h"

#include "home/ZQHomeBusinessRows.h"
#include "kits/cells/ZQBusinessListCell.h"
#include "kits/crmrequests/ZQContactRequest.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "shell/ZQNothingView.h"
#include "toolkit/text/ZQLength.h"
#include "toolkit/waits/HudToast.h"
#include "ui/RefreshHeader.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/TextMeasureShown.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

#include <QRegularExpression>

namespace {

const ResourceRegistry::ScreenRegistration kHomeBusinessRegistration(
    QString::fromLatin1(ZQHomeBusinessViewController::kResourceName),
    [] { return new ZQHomeBusinessViewController; });

UILabel* stripLabel(const QRectF& frame, double size, const QColor& color, const QString& text = {})
{
    auto* label = new UILabel(frame);
    label->setFont(Style::systemFont(size));
    label->setTextColor(color);
    label->setText(text);
    return label;
}

// The bar belongs to the navigation controller and is shared by the screens on its stack, so what
// viewWillAppear turns on viewWillDisappear has to turn off again. Does nothing for a screen
// outside a stack.
void setBarTranslucent(UIViewController* screen, bool translucent)
{
    if (UINavigationController* navigation = screen->navigationController())
        navigation->navigationBar()->setTranslucent(translucent);
}

} // namespace

ZQHomeBusinessViewController::ZQHomeBusinessViewController(QObject* parent)
    : ZQHomeDealListController(ZQHomeBusinessRows::Filling::HomePage, parent)
{
}

ZQHomeBusinessViewController::~ZQHomeBusinessViewController() = default;

// Codes other than "1" and "2", the empty one included, fall to the last choice, so the title is
// never blank: "2" and "1" give "本季生意", two unset codes give "本年回款".
QString ZQHomeBusinessViewController::titleOf(const QString& timeType, const QString& stageType)
{
    const QString period = timeType == QLatin1String("1")   ? QStringLiteral("本月")
                           : timeType == QLatin1String("2") ? QStringLiteral("本季")
                                                            : QStringLiteral("本年");
    const QString kind = stageType == QLatin1String("1")   ? QStringLiteral("生意")
                         : stageType == QLatin1String("2") ? QStringLiteral("成交生意")
                                                           : QStringLiteral("回款");
    return period + kind;
}

QString ZQHomeBusinessViewController::changeStr(const QString& amount)
{
    // An amount of digits, grouped, whatever its length; anything else the
    // service sends is shown as it came rather than as a made-up figure.
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    // Commas go first so that an amount that is already grouped passes the test and is grouped
    // afresh: "12,345.5" is matched as "12345.5".
    QString plain = amount;
    plain.remove(QLatin1Char(','));
    plain = plain.trimmed();
    // Empty text takes the amount path too, which gives the strip its starting text in
    // viewDidLoad. The pattern needs at least one digit and allows one point, so "+", "." and
    // "1.2.3" are shown as sent.
    if (plain.isEmpty() || number.match(plain).hasMatch())
        return TextMeasureShown::excerpt(QStringLiteral("￥%1").arg(ZQLength::changeStr(plain)));
    return TextMeasureShown::excerpt(amount);
}

void ZQHomeBusinessViewController::viewDidLoad()
{
    ZQHomeDealListController::viewDidLoad();
    // The same value as the first entry in changeIndex, so the list opens in the scope that the
    // first tab selects.
    scope = QStringLiteral("7");
    const QString title = titleOf(timeType_, stageType_);
    setTitle(title);
    navigationItem()->setTitle(title);

    const QRectF screen = UIScreen::mainScreen().bounds();
    UITableView* table = tableView();
    // The table ends where the strip begins, 45 above the bottom edge, so the last row is not
    // hidden behind the strip.
    table->setFrame(QRectF(0, Style::kTopBarsHeight, screen.width(),
                           screen.height() - Style::kTopBarsHeight - kStripHeight));
    auto* strip = new UIView(QRectF(0, screen.height() - kStripHeight, screen.width(), kStripHeight));
    strip->setBackgroundColor(Style::colorFromHex(QStringLiteral("#f2f2f2"), 0.9));
    strip->setBorderWidth(1);
    strip->setBorderColor(Style::colorFromHex(QStringLiteral("#e8e8e8")));
    // Each half holds a caption and its figure. On a screen 375 wide, half is 187.5: the amount
    // runs from 60 to 197.5, the count's caption starts at 202.5, and the count runs from 247.5 to
    // 360, which leaves 15 at the right edge.
    const double half = screen.width() / 2;
    strip->addSubview(stripLabel(QRectF(15, 0, 45, kStripHeight), 13, Style::rgba(153, 153, 153), QStringLiteral("总金额")));
    // The total runs up to the count's caption and shrinks rather than cut a
    // seven-digit amount.
    totalCount_ = stripLabel(QRectF(60, 0, half - 50, kStripHeight), 15, Style::themeColor(), changeStr(QString()));
    totalCount_->setAdjustsFontSizeToFitWidth(true);
    totalCount_->setMinimumScaleFactor(0.6);
    strip->addSubview(totalCount_);
    strip->addSubview(stripLabel(QRectF(half + 15, 0, 45, kStripHeight), 13, Style::rgba(153, 153, 153), QStringLiteral("总笔数")));
    totalBusinessCount_ = stripLabel(QRectF(half + 60, 0, half - 75, kStripHeight), 15, Style::themeColor(),
                                     QStringLiteral("0"));
    strip->addSubview(totalBusinessCount_);
    view()->addSubview(strip);
    bottomView_ = strip;

    hideExtraCellLineForTableView(table);
    // answered() puts this view behind the table and takes it away again as rows come and go, so
    // it has to outlive its removal.
    iNothingView()->setKeptByOwner(true);
    // Installing the pull-down starts it: the first page.
    setupHeaderRefresh(true, true);
}

void ZQHomeBusinessViewController::viewWillAppear(bool animated)
{
    ZQHomeDealListController::viewWillAppear(animated);
    setBarTranslucent(this, true);
}

void ZQHomeBusinessViewController::viewWillDisappear(bool animated)
{
    ZQHomeDealListController::viewWillDisappear(animated);
    setBarTranslucent(this, false);
}

// The stamp is cleared before the request, so a first page goes out without one; later pages send
// the stamp of the reply before them.
void ZQHomeBusinessViewController::headerRefreshing()
{
    page_ = 1;
    timeStamp_.clear();
    request(1, true);
}

// The next page is only asked for here, not counted: if page_ is 3 and page 4 fails, page_ stays 3
// and the next pull asks for page 4 again.
void ZQHomeBusinessViewController::footerRefreshing() { request(page_ + 1, false); }

void ZQHomeBusinessViewController::request(qint64 page, bool firstPage)
{
    if (firstPage)
        ++listNumber_;
    // The reply compares this copy with the current number. If a first page raised it to 5, the
    // pages after it carry 5 too; a new pull-down makes it 6, and a page still under way with 5 is
    // dropped.
    const quint64 number = listNumber_;
    auto param = std::make_shared<ZQBusinessListParamer>();
    if (!timeStamp_.isEmpty())
        param->setTimestamp(timeStamp_);
    param->setPage(QString::number(page));
    param->setScope(scope);
    param->setSortAttr(QStringLiteral("DiscoverDate"));
    param->setSortDir(QStringLiteral("desc"));
    param->setTimeType(timeType_);
    param->setStageType(stageType_);
    param->setSub(subModel_);
    QPointer<ZQHomeBusinessViewController> self(this);
    ZQContactRequest::getCustomerListWithParam(
        param,
        [self, number, page, firstPage](const QVariant& result) {
            if (self && self->listNumber_ == number)
                self->answered(result, page, firstPage);
        },
        [self, number](const std::optional<Error>&) {
            // An outdated failure must not end the refresh, because the spinner now belongs to the
            // newer request.
            if (!self || self->listNumber_ != number)
                return;
            HudToast::hideHUD();
            self->endRefresh();
        },
        this);
}

void ZQHomeBusinessViewController::answered(const QVariant& result, qint64 page, bool firstPage)
{
    HudToast::hideHUD();
    const auto reply = recordCast<ZQBuinessListResult>(result);
    // A reply of another type or without a list counts as an empty page, not as a failure.
    const QVariantList list = reply && reply->list() ? *reply->list() : QVariantList();
    const std::shared_ptr<QVariantList> rows = dataArray();
    // The old rows are cleared only once the new first page is here, so they stay in place while
    // it loads and after a failed refresh.
    if (firstPage)
        rows->clear();
    rows->append(list);
    page_ = page;
    timeStamp_ = reply ? reply->timestamp() : QString();
    // The totals are those of the whole selection, as the first page gives them.
    if (firstPage) {
        totalCount_->setText(changeStr(reply ? reply->totalAmount() : QString()));
        totalBusinessCount_->setText(reply ? reply->totalCount() : QStringLiteral("0"));
    }
    // Paging follows the reply's count, not the rows it happens to hold.
    setTableViewWithResultCount(reply ? reply->count().toLongLong() : 0);
    // Looks at all rows, not at this page, so an empty later page does not bring up the empty view
    // over a filled list.
    tableView()->setBackgroundView(rows->isEmpty() ? iNothingView() : nullptr);
}

// A header at rest is started so that the pull-down shows. When one is already running, the first
// page is asked for directly; its higher number then drops the reply still under way.
void ZQHomeBusinessViewController::startPullDown()
{
    RefreshHeader* header = tableView() ? tableView()->refreshHeader() : nullptr;
    if (header && !header->isRefreshing())
        header->beginRefreshing();
    else
        headerRefreshing();
}

// The tab's offset from the first tag picks the scope: the first tag plus 2 gives "4". A tag
// outside the four leaves the scope alone but still reloads. The scope is set before the reload
// because request() reads it.
void ZQHomeBusinessViewController::changeIndex(int tag)
{
    static const QStringList scopes{QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("2")};
    const int index = tag - ZQHomeBusiDetailHeaderView::kFirstTabTag;
    if (index >= 0 && index < scopes.size())
        scope = scopes.at(index);
    startPullDown();
}
