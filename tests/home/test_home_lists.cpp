// The lists behind the dashboard in the whole client against the fake back
// end: the deals behind a figure, the deals behind an analysis row and the
// customers of one life-cycle kind.
#include "CrmAnalysesModel.h"
#include "HomeAppTest.h"
#include "LifeCycleDates.h"
#include "PaidDeals.h"
#include "ScreenDriverTables.h"
#include "ScriptedReplyData.h"
#include "detail/ZQBusinessDetailViewController.h"
#include "detail/ZQCustomerDetailViewController.h"
#include "device/Reachability.h"
#include "foundation/Error.h"
#include "home/ZQCustomAnalysisTableViewCell.h"
#include "home/ZQCustomAnalysisViewController.h"
#include "home/ZQHomeBusiDetailHeaderView.h"
#include "home/ZQHomeBusiDetailViewController.h"
#include "home/ZQHomeBusinessViewController.h"
#include "home/ZQHomePageViewController.h"
#include "home/ZQHomeRecorderSecondTableViewCell.h"
#include "kits/cells/ZQBusinessListCell.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "server/HttpExchange.h"
#include "shell/ZQNothingView.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Held as QString since the helpers and the fake back end are asked by path. The paid figure, the
// top ten and the kind list share this path, so tests tell their requests apart by the parameters
// sent.
const QString kDealList = QString::fromLatin1(CrmModel::kDealListPath);
const QString kAnalysisDeals = QString::fromLatin1(CrmAnalysesModel::kDealsPath);
const QString kCustomerList = QString::fromLatin1(CrmModel::kCustomerListPath);

// A scope to hand to a list screen before it is pushed. The tests look for its ID in the request's
// "sub" object.
std::shared_ptr<ZQFrontPageParamSubModel> department(const QString& id)
{
    auto sub = std::make_shared<ZQFrontPageParamSubModel>();
    sub->setType(QStringLiteral("3"));
    sub->setID(id);
    sub->setName(QStringLiteral("华东销售部"));
    return sub;
}

// Customers made on a day that puts them in life-cycle `cycleType`, their
// IDs `prefix` and a number.
QList<CrmModel::Customer> lifeCycleCustomers(int count, const QString& cycleType,
                                             const QString& prefix = QStringLiteral("lc"))
{
    QList<CrmModel::Customer> customers;
    for (int i = 1; i <= count; ++i) {
        // A fresh value for each round, so nothing carries over from one customer to the next. IDs
        // run from 1 without padding (lc1, lc2, …, lc30), while the number in the name is padded
        // to two digits (01, 02, …, 30).
        CrmModel::Customer c;
        c.id = prefix + QString::number(i);
        c.name = QStringLiteral("沉默客户%1").arg(i, 2, 10, QLatin1Char('0'));
        c.address = QStringLiteral("上海市徐汇区%1号").arg(i);
        // The creation day decides which cycleType the customer is listed under, so it is worked
        // out from the wanted kind and not written as a fixed day.
        c.created = madeForLifeCycle(cycleType);
        c.ownerName = QStringLiteral("张三");
        customers.append(c);
    }
    return customers;
}

// Drives the real screens with taps and pulls and checks both what they sent and what they show.
// The helpers fall into a fixed order: sign in, bring up a screen, wait for its request, wait
// until nothing is in flight, then compare. Waiting for the request has to come first, because an
// idle client also has nothing in flight.
class HomeLists : public HomeAppTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, then the store is filled. The payments are built from
        // crm.deals(), so the deals must be in place before them. Thirty deals make two pages, 25
        // rows and 5. The payments add up to 1,000 × 465 + 30 × 200 = 471,000.00, the sum later
        // tests build on.
        HomeAppTest::SetUp();
        crm.setDeals(CrmModel::numberedDeals(30));
        // Each paid this month: the n-th n,200.00.
        crm.setPayments(PaidDeals::oneEach(crm.deals(), PaidDeals::dayInMonth(), [](int n) { return n * 1000 + 200; }));
    }
    // Puts the analyses model's answers on the same back end as the store's, so a test can go from
    // an analysis screen to the deals behind its rows.
    void installMoreServices() override { analyses.install(backend); }

    // Signs the salesperson in (unless a test did so already) and opens the
    // month's paid figure.
    ZQHomeBusinessViewController* openPaid()
    {
        // A test that scripts replies has to sign in before it installs them, so home() is already
        // there and a second sign-in is left out. A second one would also put the scripted replies
        // aside.
        if (!home())
            signInHome(kSalesperson);
        ZQHomeRecorderSecondTableViewCell* cell = targetCell();
        // The figure is the button tagged 11 inside the cell's scroll view. A missing cell or a
        // tap that does not land gives nullptr, which callers must check before they use the list.
        if (!cell || !driver.tap(ResourceRegistry::control<UIButton>(cell->h_scrollView(), 11)))
            return nullptr;
        // The result of the wait is not looked at: if the screen never came up, the cast below
        // gives nullptr and says so.
        pumpUntil([this] { return qobject_cast<ZQHomeBusinessViewController*>(homeTop()) != nullptr; });
        auto* list = qobject_cast<ZQHomeBusinessViewController*>(homeTop());
        // Both conditions are needed. Just after the push nothing may be in flight yet, so an idle
        // client alone would end the wait before the first page was asked for.
        if (list)
            pumpUntil([this] { return HttpExchange::inFlight() == 0 && !backend.requestsTo(kDealList).isEmpty(); });
        return list;
    }
    // Pushes `screen` on the home tab's stack (signing the manager in first).
    template <class T>
    T* pushOnHome(T* screen)
    {
        // The manager is the default here and the salesperson in openPaid(). A test that replaces
        // a reply with onPost() signs in itself beforehand, and this is then skipped.
        if (!home())
            signInHome(kManager);
        homeNavigation()->pushViewController(screen, false);
        // Waits until the stack has come to rest with the screen on top, so that taps and further
        // pushes do not meet a running transition. Set the screen's parameters before calling
        // this: the tests expect them in the first request, which follows the push.
        pumpUntil([&] { return homeTop() == screen && !homeNavigation()->isTransitioning(); });
        return screen;
    }
    // Gives the parameters of the n-th request to `path`, counted from 1 over the whole test,
    // failed requests included. It waits for that request if it has not arrived. When it never
    // does, the test is marked failed and an empty object comes back, so the comparisons after it
    // fail as well instead of reading a missing value.
    QJsonObject param(const QString& path, int n)
    {
        const std::optional<RecordedRequest> request = backend.waitForRequest(path, EventPump::kBoundMs, n);
        EXPECT_TRUE(request.has_value()) << path.toStdString() << " #" << n;
        return request ? CrmModel::paramOf(*request) : QJsonObject();
    }
    int sent(const QString& path) const { return int(backend.requestsTo(path).size()); }
    // True as soon as nothing is in flight, whether the replies were good or errors. It cannot
    // tell "answered" from "not yet asked", so call it after the request is known to have gone
    // out.
    static bool settle() { return pumpUntil([] { return HttpExchange::inFlight() == 0; }); }
    static int rows(ZQListViewController* list) { return list->tableView()->numberOfRowsInSection(0); }
    static bool noMore(ZQListViewController* list) { return list->tableView()->refreshFooter()->isNoMoreData(); }
    // Pulls the footer and waits for one more request and its reply. True means a request was sent
    // and finished, not that it succeeded: a scripted error gives true too. Where no request is
    // expected, do not use this, since it would wait out the bound and return false.
    bool pullUp(ZQListViewController* list, const QString& path)
    {
        // Counted before the pull begins, so that a request sent at once is still seen as the new
        // one.
        const int before = sent(path);
        list->tableView()->refreshFooter()->beginRefreshing();
        return backend.waitForRequest(path, EventPump::kBoundMs, before + 1).has_value() && settle();
    }
    // The same for a reload from the first page. The list must have a header at that moment; the
    // top ten loses its own once it holds rows.
    bool pullDown(ZQListViewController* list, const QString& path)
    {
        const int before = sent(path);
        list->tableView()->refreshHeader()->beginRefreshing();
        return backend.waitForRequest(path, EventPump::kBoundMs, before + 1).has_value() && settle();
    }
    // The mode picks the list's source, as the tests use it: 0 lists deals by time and stage type
    // page by page, 1 is the top ten, and 2 asks the analysis path. Set the other parameters
    // between this call and pushOnHome().
    ZQHomeBusiDetailViewController* detailList(qint64 mode)
    {
        auto* list = new ZQHomeBusiDetailViewController;
        list->setTopTen(mode);
        return list;
    }

    CrmAnalysesModel analyses;
};

// --- The deals behind a dashboard figure ------------------------------------------

TEST(HomeDealListText, AmountsAndTitles)
{
    // Grouping touches the whole part alone: the three decimals of the first amount stay as they
    // are, ".5" gets no leading zero, and an amount that already has its separators is not grouped
    // twice.
    const QList<QPair<QString, QString>> amounts{
        {"1234567.891", QStringLiteral("￥1,234,567.891")}, {"12,345", QStringLiteral("￥12,345")},
        {"0", QStringLiteral("￥0")}, {".5", QStringLiteral("￥.5")}, {"100", QStringLiteral("￥100")},
        {"", QStringLiteral("￥")}};
    for (const auto& [sent, shown] : amounts)
        EXPECT_EQ(ZQHomeBusinessViewController::changeStr(sent), shown) << sent.toStdString();
    // The first argument picks the period and the second the kind. Unknown values fall back here:
    // "9" reads as the year and "7" as payments. The analysis list's configTitle() behaves
    // differently and gives no title for values it does not know.
    EXPECT_EQ(ZQHomeBusinessViewController::titleOf("2", "1"), QStringLiteral("本季生意"));
    EXPECT_EQ(ZQHomeBusinessViewController::titleOf("3", "2"), QStringLiteral("本年成交生意"));
    EXPECT_EQ(ZQHomeBusinessViewController::titleOf("9", "7"), QStringLiteral("本年回款"));
    EXPECT_EQ(ZQHomeBusinessViewController::titleOf("1", "3"), QStringLiteral("本月回款"));
}

// A total of digits shows grouped whatever its length, a text that is no
// amount as it was sent; either is cut as a label's outside text is.
TEST(HomeDealListText, ATotalShowsWholeOrAsSentAndCut)
{
    // 4 MiB of digits: "1" and 4194303 zeros, grouped "1,000,000,…".
    const QString digits = QStringLiteral("1") + QString(4 * 1024 * 1024 - 1, QLatin1Char('0'));
    // Builds just the beginning of the expected text. There are 4,194,303 zeros, a multiple of
    // three, so the first group is the lone "1" and the rest are full groups. The text starts at 2
    // characters and grows by 4, reaching 1,002 after 250 rounds, enough for the 1,000 compared
    // below.
    QString grouped = QStringLiteral("￥1");
    while (grouped.size() < 1000)
        grouped += QStringLiteral(",000");
    const QString longText(5000, QChar(0x4E2D));
    // The cases cover what counts as an amount: more digits than a 64-bit integer holds, a sign,
    // and spaces around it are accepted. Letters among the digits, a second decimal point, a lone
    // minus or a currency sign already there make it plain text, shown without a sign added. The
    // cut comes after grouping: 1,000 characters and then the ellipsis.
    const QList<QPair<QString, QString>> amounts{
        {"99999999999999999999", QStringLiteral("￥99,999,999,999,999,999,999")},
        {"-1234.5", QStringLiteral("￥-1,234.5")},
        {" 1,234 ", QStringLiteral("￥1,234")},
        {digits, grouped.left(1000) + QStringLiteral("…")},
        {"abc", "abc"},
        {"12ab34", "12ab34"},
        {"1.2.3", "1.2.3"},
        {"-", "-"},
        {QStringLiteral("暂无统计"), QStringLiteral("暂无统计")},
        {QStringLiteral("￥100"), QStringLiteral("￥100")},
        {longText, longText.left(1000) + QStringLiteral("…")},
    };
    // The failure message takes 40 characters of the input, because one case is 4 MiB long.
    for (const auto& [sent, shown] : amounts)
        EXPECT_EQ(ZQHomeBusinessViewController::changeStr(sent), shown)
            << sent.left(40).toStdString();
}

// Follows one list through its first page, the last page, a reload and the page after that,
// numbering the requests 1 to 4. The time stamp ties a further page to the first page it
// continues, so it must be missing from page 1 and renewed by a reload.
TEST_F(HomeLists, ThePaidFigureListsPaidDealsNewestFirstWithTotalsPageByPage)
{
    ZQHomeBusinessViewController* list = openPaid();
    ASSERT_NE(list, nullptr);
    // A full first page: 25 of the 30 deals.
    ASSERT_TRUE(pumpUntil([&] { return rows(list) == 25; }));
    EXPECT_EQ(list->navigationItem()->title(), QStringLiteral("本月回款"));
    const QJsonObject first = param(kDealList, 1);
    EXPECT_EQ(first.value("page").toString(), "1");
    EXPECT_EQ(first.value("scope").toString(), "7");
    EXPECT_EQ(first.value("sortAttr").toString(), "DiscoverDate");
    EXPECT_EQ(first.value("sortDir").toString(), "desc");
    EXPECT_EQ(first.value("timeType").toString(), "1");
    EXPECT_EQ(first.value("stageType").toString(), "3");
    // The first page leaves these out altogether instead of sending them empty. There is no time
    // stamp to send until a first page has been answered.
    for (const char* absent : {"timestamp", "rowsPerPage", "conds", "dbFlag", "sub"})
        EXPECT_FALSE(first.contains(absent)) << absent;
    // The totals of the whole selection under the list.
    EXPECT_EQ(list->totalBusinessCount()->text(), "30");
    EXPECT_TRUE(list->totalCount()->text().startsWith(QStringLiteral("￥"))) << list->totalCount()->text().toStdString();
    // On the 320 × 568 screen the totals bar takes the lowest 45 points, from 523 down. The table
    // fills what is left under the top 64: 568 − 64 − 45 = 459. A change to the bar's height has
    // to change both frames.
    EXPECT_EQ(list->bottomView()->frame(), QRectF(0, 568 - 45, 320, 45));
    EXPECT_EQ(list->tableView()->frame(), QRectF(0, 64, 320, 568 - 64 - 45));
    EXPECT_FALSE(noMore(list));
    // Rows of the list kind, 61 high; a won deal (生意06) shows its paid amount.
    EXPECT_EQ(list->tableView()->rectForRowAtIndexPath(IndexPath(0, 0)).height(), 61);
    // Row 5 is the sixth deal, so its payment is 6 × 1,000 + 200 = 6,200.00.
    auto* won = qobject_cast<ZQBusinessListCell*>(cell(list->tableView(), 5));
    ASSERT_NE(won, nullptr);
    EXPECT_EQ(won->iNameLabel()->text(), QStringLiteral("生意06 | 赢单"));
    EXPECT_EQ(won->iPriceLabel()->text(), QStringLiteral("6,200.00"));
    ScreenDriver::screenshot(QStringLiteral("home-paid-deals.png"));

    ASSERT_TRUE(pullUp(list, kDealList));
    const QJsonObject second = param(kDealList, 2);
    EXPECT_EQ(second.value("page").toString(), "2");
    // The stamp sent with page 2 is the one the first page's reply gave. It is kept to show below
    // that a reload brings another.
    const QString firstStamp = second.value("timestamp").toString();
    EXPECT_TRUE(firstStamp.startsWith("hds")) << firstStamp.toStdString();
    // The 5 remaining deals are appended to the 25. A page shorter than 25 ends the list, so the
    // footer reports no more data.
    EXPECT_EQ(rows(list), 30);
    EXPECT_EQ(list->page(), 2);
    EXPECT_TRUE(noMore(list));
    // A pull-down starts again without a time stamp; the next pull-up carries the new one.
    ASSERT_TRUE(pullDown(list, kDealList));
    const QJsonObject again = param(kDealList, 3);
    EXPECT_EQ(again.value("page").toString(), "1");
    EXPECT_FALSE(again.contains("timestamp"));
    // The reload replaces the 30 rows instead of adding to them, and a further page can be asked
    // for again.
    EXPECT_EQ(rows(list), 25);
    ASSERT_TRUE(pullUp(list, kDealList));
    const QJsonObject next = param(kDealList, 4);
    EXPECT_EQ(next.value("page").toString(), "2");
    EXPECT_TRUE(next.value("timestamp").toString().startsWith("hds"));
    EXPECT_NE(next.value("timestamp").toString(), firstStamp);
}

// Whether a further page is offered depends on the reply's count measured against the page size of
// 25, not on the rows received: 24 ends the list although 25 rows came, while 25 and 26 leave it
// open.
TEST_F(HomeLists, PagingFollowsTheRepliesCountAndTheTotalsAreShownAsSent)
{
    struct Case {
        QJsonValue count;
        bool more;
    };
    // 30 deals: the first page always holds 25 rows, whatever its count says.
    // Counts and totals that disagree with the rows are the service's own.
    const QList<Case> cases{{QStringLiteral("25"), true}, {QStringLiteral("24"), false}, {QStringLiteral("26"), true}};
    // Signed in first: the sign-in installs its own around the backend's
    // requests, which would put the scripted replies aside.
    signInHome(kSalesperson);
    ScriptedReplyData scripted;
    scripted.install(backend);
    const auto answer = [&](const QJsonValue& count) {
        // Lays these fields over the store's own reply and leaves the rows as they are. That is
        // how the count can contradict the 25 rows in the list.
        scripted.set(kDealList, QJsonObject{{"count", count}, {"totalCount", "1,234"}, {"totalAmount", "1234567.891"}});
    };
    // Set before the list is opened, because opening it sends the first request.
    answer(cases.first().count);
    ZQHomeBusinessViewController* list = openPaid();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return rows(list) == 25; }));
    EXPECT_EQ(list->totalBusinessCount()->text(), QStringLiteral("1,234"));
    EXPECT_EQ(list->totalCount()->text(), QStringLiteral("￥1,234,567.891"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count.toString().toStdString());
        answer(c.count);
        ASSERT_TRUE(pullDown(list, kDealList));
        EXPECT_EQ(rows(list), 25);
        EXPECT_EQ(noMore(list), !c.more);
    }
    // A reply without totals shows zeros.
    scripted.set(kDealList, QJsonObject{{"count", "25"}}, {"totalCount", "totalAmount"});
    ASSERT_TRUE(pullDown(list, kDealList));
    EXPECT_EQ(list->totalCount()->text(), QStringLiteral("￥0"));
    EXPECT_EQ(list->totalBusinessCount()->text(), QStringLiteral("0"));
}

TEST_F(HomeLists, ASevenDigitTotalReadsWholeAndOnlyTheFirstPageSetsTheTotals)
{
    // A payment of 1,460,300.00 on top of the 471,000.00: 1,931,300.00 this month.
    QList<CrmModel::Payment> payments = crm.payments();
    // b01 already has a payment from the set-up. The extra one raises the amount but not the
    // number of deals, which is still 30 at the end.
    payments.append(PaidDeals::payment(QStringLiteral("pay-large"), QStringLiteral("b01"), 1460300, PaidDeals::dayInMonth()));
    crm.setPayments(payments);
    // Signed in first: the sign-in installs its own around the backend's
    // requests, which would put the scripted totals aside.
    signInHome(kSalesperson);
    ScriptedReplyData scripted;
    scripted.install(backend);
    ZQHomeBusinessViewController* list = openPaid();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return rows(list) == 25; }));
    UILabel* total = list->totalCount();
    ASSERT_EQ(total->text(), QStringLiteral("￥1,931,300.00"));
    // Measured with the font the label really draws with, which may differ from the one it was
    // given. The full text must fit the label's own width, so that nothing is cut off.
    EXPECT_LE(QFontMetricsF(total->displayFont()).horizontalAdvance(total->text()), total->bounds().width());
    // It ends before the count's caption.
    EXPECT_LE(total->frame().right(), 320 / 2 + 15);
    ScreenDriver::screenshot(QStringLiteral("home-paid-deals-total.png"));
    // A further page's totals change nothing, even where they disagree with the first's.
    scripted.set(kDealList, QJsonObject{{"totalCount", "99"}, {"totalAmount", "5"}});
    ASSERT_TRUE(pullUp(list, kDealList));
    EXPECT_EQ(rows(list), 30);
    EXPECT_EQ(total->text(), QStringLiteral("￥1,931,300.00"));
    EXPECT_EQ(list->totalBusinessCount()->text(), QStringLiteral("30"));
}

TEST_F(HomeLists, AHugeTotalShowsGroupedAndANonNumericOneAsSent)
{
    // `starts` is the beginning the shown total must have. The long total is compared by its
    // beginning, since the label holds a cut text.
    const struct {
        const char* name;
        QString sent;
        QString starts;
        const char* screenshot;
    } cases[] = {
        {"4 MiB of digits", QStringLiteral("9") + QString(4 * 1024 * 1024 - 1, QLatin1Char('9')),
         QStringLiteral("￥9,999,999,999,999,999,999,999"), "home-paid-deals-huge-total.png"},
        {"no amount", QStringLiteral("暂无统计（系统维护中）"),
         QStringLiteral("暂无统计（系统维护中）"), "home-paid-deals-total-not-a-number.png"},
    };
    // One list serves both cases: the first opens it and the second reloads it. The reply is
    // scripted before either, as both send a request straight away.
    ZQHomeBusinessViewController* list = nullptr;
    // Signed in first: the sign-in installs its own around the backend's
    // requests, which would put the scripted totals aside.
    signInHome(kSalesperson);
    // Totals no store adds up to, as a service might send them.
    ScriptedReplyData scripted;
    scripted.install(backend);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scripted.set(kDealList, QJsonObject{{"totalAmount", c.sent}});
        if (!list) {
            list = openPaid();
            ASSERT_NE(list, nullptr);
        } else {
            ASSERT_TRUE(pullDown(list, kDealList));
        }
        // The row count alone would not do: in the second case the list still holds 25 rows from
        // the first. The beginning of the total tells that the new reply has been shown.
        ASSERT_TRUE(pumpUntil([&] {
            return rows(list) == 25 && list->totalCount()->text().startsWith(c.starts);
        })) << list->totalCount()->text().left(40).toStdString();
        UILabel* total = list->totalCount();
        // 1,000 characters and the ellipsis. Without the cut the label would have to lay out more
        // than five million characters.
        EXPECT_LE(total->text().size(), 1001);
        EXPECT_EQ(list->totalBusinessCount()->text(), QStringLiteral("30"));
        // It ends before the count's caption, which stays whole.
        EXPECT_LE(total->frame().right(), 320 / 2 + 15);
        pump(100);
        ScreenDriver::screenshot(QString::fromLatin1(c.screenshot));
    }
}

// The totals bar stays when there are no rows. The amount reads "￥0.00" because the store sends it
// with decimals and the screen adds none of its own.
TEST_F(HomeLists, AnEmptyFirstPageShowsTheEmptyViewWithoutFooterButWithTotals)
{
    crm.setDeals({});
    ZQHomeBusinessViewController* list = openPaid();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(rows(list), 0);
    EXPECT_EQ(list->tableView()->backgroundView(), list->iNothingView());
    EXPECT_TRUE(list->tableView()->refreshFooter()->isHidden());
    EXPECT_EQ(list->totalCount()->text(), QStringLiteral("￥0.00"));
    EXPECT_EQ(list->totalBusinessCount()->text(), QStringLiteral("0"));
    ScreenDriver::screenshot(QStringLiteral("home-paid-deals-empty.png"));
}

// Two rules about pages. The page number moves on after a good reply, so a failed page is asked
// for again and none is skipped. A reply that belongs to a list since restarted is thrown away,
// whichever way the restart came about.
TEST_F(HomeLists, AFailedPullUpAsksTheSamePageAndAPageAnsweredAfterANewerFirstPageIsDropped)
{
    ZQHomeBusinessViewController* list = openPaid();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return rows(list) == 25; }));
    // Fails the next request alone. The alert it raises has to be answered before the next pull,
    // which then succeeds.
    crm.failNext(kDealList, CrmModel::ScriptedError, QStringLiteral("服务繁忙"));
    ASSERT_TRUE(pullUp(list, kDealList));
    EXPECT_EQ(list->page(), 1);
    EXPECT_EQ(rows(list), 25);
    driver.answerAlert(0);
    ASSERT_TRUE(pullUp(list, kDealList));
    // Request 1 was the first page, 2 the failed second page, and 3 asks for that second page once
    // more.
    EXPECT_EQ(param(kDealList, 3).value("page").toString(), "2");
    EXPECT_EQ(rows(list), 30);

    // A pull-up still under way when a pull-down (or a scope change) is asked: dropped.
    ASSERT_TRUE(pullDown(list, kDealList));
    ASSERT_EQ(rows(list), 25);
    // Tag 0 stands for a plain reload; 11 is a tab of the scope strip, which restarts the list
    // with scope "1".
    for (int tag : {0, 11}) {
        SCOPED_TRACE(tag);
        // The next page is held until the reload has been answered.
        FakeHold* pages = backend.hold(kDealList);
        const int before = sent(kDealList);
        list->tableView()->refreshFooter()->beginRefreshing();
        ASSERT_TRUE(pages->waitHeld(1));
        if (tag == 0)
            list->headerRefreshing();
        else
            list->changeIndex(tag);
        ASSERT_TRUE(pages->waitHeld(2));
        ASSERT_EQ(sent(kDealList), before + 2);
        // Held replies are counted from 0, so this lets the restart through ahead of the older
        // page. The wait for one request in flight makes sure the new first page has been taken in
        // before the old page is let go.
        pages->releaseOne(1);
        ASSERT_TRUE(pumpUntil([] { return HttpExchange::inFlight() == 1; }));
        pages->release();
        ASSERT_TRUE(settle());
        EXPECT_EQ(list->page(), 1);
        // Had the late page been added, the reload would show 25 + 5 = 30 rows. Scope "1" matches
        // none of these deals for this user, so that list must stay empty.
        EXPECT_EQ(rows(list), tag == 0 ? 25 : 0);
    }
}

TEST_F(HomeLists, ATapOpensTheDealAndTheRowReadsAsBeforeHalfASecondLater)
{
    ZQHomeBusinessViewController* list = openPaid();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return rows(list) == 25; }));
    // A guarded pointer, because the table owns the cell and may drop it while the test waits for
    // the highlight to go. The wait below tests it before each use.
    QPointer<ZQBusinessListCell> row(qobject_cast<ZQBusinessListCell*>(cell(list->tableView(), 1)));
    ASSERT_NE(row, nullptr);
    // Checked right after the tap, before events are pumped again: price and company name are
    // highlighted, while the deal's name keeps its usual colour.
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, list->tableView(), IndexPath(0, 1)));
    EXPECT_EQ(row->iNameLabel()->textColor(), Style::colorFromHex("#231815"));
    EXPECT_TRUE(row->iPriceLabel()->isHighlighted());
    EXPECT_TRUE(row->iCompanyNameLabel()->isHighlighted());
    ASSERT_TRUE(pumpUntil([this] { return qobject_cast<ZQBusinessDetailViewController*>(homeTop()) != nullptr; }));
    EXPECT_EQ(qobject_cast<ZQBusinessDetailViewController*>(homeTop())->ID, QStringLiteral("b02"));
    ASSERT_TRUE(pumpUntil([&] { return row && !row->iPriceLabel()->isHighlighted(); }));
    EXPECT_FALSE(row->iCompanyNameLabel()->isHighlighted());
    EXPECT_EQ(row->iNameLabel()->text(), QStringLiteral("生意02 | 初期沟通"));
    // The selection is cleared too, so the row does not look chosen when the user comes back.
    EXPECT_FALSE(list->tableView()->indexPathForSelectedRow().has_value());
}

TEST_F(HomeLists, TheScopeStripInAHostSetsTheScopeAndReloads)
{
    ZQHomeBusinessViewController* list = openPaid();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(settle());
    auto* strip = new ZQHomeBusiDetailHeaderView(QRectF(0, 64, 320, 40));
    // Taps on the strip reach the list through this delegate. The list does not make the strip
    // itself; here the test plays the host that adds it.
    strip->delegate = list;
    strip->setBackgroundColor(Style::whiteColor());
    list->view()->addSubview(strip);
    // The host keeps its list below the strip.
    list->tableView()->setFrame(list->tableView()->frame().adjusted(0, 40, 0, 0));
    QStringList titles;
    for (int tag = 10; tag <= 13; ++tag)
        titles.append(ResourceRegistry::control<UIButton>(strip, tag)->titleForState(UIControl::StateNormal));
    EXPECT_EQ(titles, (QStringList{QStringLiteral("全部"), QStringLiteral("我负责"), QStringLiteral("我参与"),
                                   QStringLiteral("我下属")}));
    // The scope values do not follow the order of the tabs, so the pairs are written out. Tag 10
    // comes last, when another tab is selected: the selected tab takes no touches, and a tap on it
    // would send nothing.
    const QList<QPair<int, QString>> cases{{11, "1"}, {12, "4"}, {13, "2"}, {10, "7"}};
    for (const auto& [tag, scope] : cases) {
        SCOPED_TRACE(tag);
        const int before = sent(kDealList);
        auto* tab = ResourceRegistry::control<UIButton>(strip, tag);
        ASSERT_TRUE(driver.tap(tab));
        const QJsonObject asked = param(kDealList, before + 1);
        EXPECT_EQ(asked.value("scope").toString(), scope);
        EXPECT_EQ(asked.value("page").toString(), "1");
        ASSERT_TRUE(settle());
        EXPECT_TRUE(tab->isSelected());
        EXPECT_FALSE(tab->isUserInteractionEnabled());
        for (int other = 10; other <= 13; ++other) {
            if (other != tag) {
                EXPECT_TRUE(ResourceRegistry::control<UIButton>(strip, other)->isUserInteractionEnabled()) << other;
            }
        }
        // The marker is the view tagged 100. Four tabs share 320 points, 80 each, so tag 12 puts
        // it at (12 − 10) × 80 = 160.
        EXPECT_EQ(strip->viewWithTag(100)->frame().x(), (tag - 10) * 80);
    }
    ScreenDriver::screenshot(QStringLiteral("home-deals-scope-strip.png"));
}

// --- The deals behind an analysis row -----------------------------------------------

TEST(HomeAnalysisDealText, KindTitlesAndFailureToasts)
{
    // The period comes first, then the stage: "1" for deals of any outcome, "2" for won and "3"
    // for lost. Values outside the known ones give no title instead of a fallback.
    EXPECT_EQ(ZQHomeBusiDetailViewController::configTitle("2", "3"), QStringLiteral("本季输单生意"));
    EXPECT_EQ(ZQHomeBusiDetailViewController::configTitle("1", "2"), QStringLiteral("本月赢单生意"));
    EXPECT_EQ(ZQHomeBusiDetailViewController::configTitle("3", "1"), QStringLiteral("本年生意"));
    EXPECT_EQ(ZQHomeBusiDetailViewController::configTitle("4", "9"), QString());
    EXPECT_EQ(ZQHomeBusiDetailViewController::configTitle("", ""), QString());
    // A refusal by the service is shown in the service's own words. Errors from the client's own
    // domains, and no error at all, give no toast.
    const QList<QPair<std::optional<Error>, QString>> failures{
        {Error(QStringLiteral("无权查看该分析"), 50000), QStringLiteral("无权查看该分析")},
        {Error(QString::fromLatin1(HttpExchange::kOwnDomain), -1011), QString()},
        {Error(QString::fromLatin1(HttpExchange::kClientDomain), 99), QString()},
        {std::nullopt, QString()},
    };
    for (const auto& [error, toast] : failures)
        EXPECT_EQ(ZQHomeBusiDetailViewController::failureToast(error), toast);
}

// The analysis path takes its time and stage as JSON numbers, unlike the dashboard's deal list,
// which sends strings. The comparisons with QJsonValue keep the two apart, since 3 and "3" are not
// equal there.
TEST_F(HomeLists, TheAnalysisListAsksItsRowAndShowsTheClosedAmounts)
{
    signInHome(kManager);
    // Replaces the model's answer with two rows that differ in the amounts they carry. The won
    // deal has planned, closed and paid amounts and must show the closed one, 12,000.00. The other
    // has a planned amount alone and shows that.
    backend.onPost(kAnalysisDeals, FakeBackend::crmEnvelope(0, QString(), QJsonObject{
        {"count", 2},
        {"list", QJsonArray{QJsonObject{{"ID", "w1"}, {"Name", QStringLiteral("赢单生意甲")}, {"Stage", "5"},
                                        {"AmountPlanDisplay", "10,000.00"}, {"AmountDisplay", "12,000.00"},
                                        {"PaymentAmountDisplay", "3,000.00"}},
                            QJsonObject{{"ID", "w2"}, {"Name", QStringLiteral("跟进生意乙")}, {"Stage", "1"},
                                        {"AmountPlanDisplay", "8,000.00"}}}}}));
    ZQHomeBusiDetailViewController* list = detailList(2);
    list->setTimeType("3");
    list->setStage(5);
    list->setStatus("1,2");
    list->setSub(department(kDepartmentId));
    pushOnHome(list);
    const QJsonObject asked = param(kAnalysisDeals, 1);
    EXPECT_EQ(asked.value("timeType"), QJsonValue(3));
    EXPECT_EQ(asked.value("stage"), QJsonValue(5));
    EXPECT_EQ(asked.value("status"), QJsonValue("1,2"));
    EXPECT_EQ(asked.value("sub").toObject().value("ID").toString(), kDepartmentId);
    ASSERT_TRUE(pumpUntil([&] { return rows(list) == 2; }));
    EXPECT_EQ(list->navigationItem()->title(), QStringLiteral("生意列表"));
    // This list comes in one reply, so there is no footer to pull for more.
    EXPECT_EQ(list->tableView()->refreshFooter(), nullptr);
    auto* won = qobject_cast<ZQBusinessListCell*>(cell(list->tableView(), 0));
    ASSERT_NE(won, nullptr);
    EXPECT_EQ(won->iPriceLabel()->text(), QStringLiteral("12,000.00"));
    EXPECT_EQ(qobject_cast<ZQBusinessListCell*>(cell(list->tableView(), 1))->iPriceLabel()->text(),
              QStringLiteral("8,000.00"));
    ScreenDriver::screenshot(QStringLiteral("home-analysis-deals.png"));
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, list->tableView(), IndexPath(0, 0)));
    ASSERT_TRUE(pumpUntil([this] { return qobject_cast<ZQBusinessDetailViewController*>(homeTop()) != nullptr; }));
    EXPECT_EQ(qobject_cast<ZQBusinessDetailViewController*>(homeTop())->ID, QStringLiteral("w1"));
}

// The same open list gets an empty reply and then a refusal. The refusal must also end the
// header's refreshing, or the list would stay stuck in its pull-down.
TEST_F(HomeLists, AnEmptyAnalysisShowsTheEmptyViewAndARefusalToastsTheServersText)
{
    signInHome(kManager);
    backend.onPost(kAnalysisDeals, FakeBackend::crmEnvelope(0, QString(), QJsonObject{{"count", 0}, {"list", QJsonArray()}}));
    ZQHomeBusiDetailViewController* list = pushOnHome(detailList(2));
    ASSERT_TRUE(backend.waitForRequest(kAnalysisDeals));
    ASSERT_TRUE(settle());
    EXPECT_EQ(list->tableView()->backgroundView(), list->iNothingView());
    // Takes the place of the empty answer for the requests that follow; the list is asked again by
    // the pull-down.
    backend.onPost(kAnalysisDeals, FakeBackend::crmEnvelope(50000, QStringLiteral("无权查看该分析")));
    ASSERT_TRUE(pullDown(list, kAnalysisDeals));
    EXPECT_TRUE(pumpUntil([this] { return driver.toastText().contains(QStringLiteral("无权查看该分析")); }));
    EXPECT_FALSE(list->tableView()->refreshHeader()->isRefreshing());
}

// The top ten uses the dashboard's deal list with its own order, row limit and conditions. Once it
// has rows it drops both header and footer, so it can be neither reloaded nor extended.
TEST_F(HomeLists, TheTopTenAsksTheTenMostValuableClosedDealsAndThenStaysPut)
{
    ZQHomeBusiDetailViewController* list = pushOnHome(detailList(1));
    const QJsonObject asked = param(kDealList, 1);
    EXPECT_EQ(asked.value("page").toString(), "1");
    EXPECT_EQ(asked.value("scope").toString(), "7");
    EXPECT_EQ(asked.value("sortAttr").toString(), "AmountPlan");
    EXPECT_EQ(asked.value("sortDir").toString(), "desc");
    EXPECT_EQ(asked.value("rowsPerPage").toString(), "10");
    // Compared as a whole array, so the order of the two conditions matters as well as their
    // fields. The operators and values are strings.
    EXPECT_EQ(asked.value("conds").toArray(),
              (QJsonArray{QJsonObject{{"Name", "Stage"}, {"Operator", "10"}, {"Value1", "5,6"}},
                          QJsonObject{{"Name", "Status"}, {"Operator", "4"}, {"Value1", "3"}}}));
    ASSERT_TRUE(settle());
    EXPECT_EQ(list->navigationItem()->title(), QStringLiteral("最有价值的生意"));
    // Deals 06, 07, 13, 14, 20, 21, 27 and 28 are won or lost; the largest first.
    ASSERT_EQ(rows(list), 8);
    EXPECT_EQ(qobject_cast<ZQBusinessListCell*>(cell(list->tableView(), 0))->iNameLabel()->text(),
              QStringLiteral("生意28 | 输单"));
    EXPECT_EQ(list->tableView()->refreshHeader(), nullptr);
    EXPECT_EQ(list->tableView()->refreshFooter(), nullptr);
}

// With no rows the pull-down stays, which leaves the user a way to ask again. A failed reload ends
// quietly: the header stops and no toast appears, in contrast to the analysis list's refusal.
TEST_F(HomeLists, AnEmptyTopTenKeepsItsPullDownAndAFailedOneToastsNothing)
{
    crm.setDeals({});
    ZQHomeBusiDetailViewController* list = pushOnHome(detailList(1));
    ASSERT_TRUE(backend.waitForRequest(kDealList));
    ASSERT_TRUE(settle());
    EXPECT_EQ(list->tableView()->backgroundView(), list->iNothingView());
    ASSERT_NE(list->tableView()->refreshHeader(), nullptr);
    ASSERT_TRUE(pullDown(list, kDealList));
    EXPECT_EQ(rows(list), 0);
    crm.failNext(kDealList, CrmModel::ScriptedError, QStringLiteral("服务繁忙"));
    ASSERT_TRUE(pullDown(list, kDealList));
    EXPECT_FALSE(list->tableView()->refreshHeader()->isRefreshing());
    EXPECT_EQ(driver.toastText(), QString());
}

TEST_F(HomeLists, TheKindListPagesByTheCountAndAsksAFailedPageAgain)
{
    // Seventy deals make three pages of 25, 25 and 20, so there is a page after the one that
    // fails.
    crm.setDeals(CrmModel::numberedDeals(70));
    ZQHomeBusiDetailViewController* list = detailList(0);
    list->setTimeType("2");
    list->setStageType("1");
    pushOnHome(list);
    const QJsonObject first = param(kDealList, 1);
    EXPECT_EQ(first.value("page").toString(), "1");
    EXPECT_EQ(first.value("scope").toString(), "7");
    EXPECT_EQ(first.value("stageType").toString(), "1");
    EXPECT_EQ(first.value("timeType").toString(), "2");
    for (const char* absent : {"sub", "sortAttr", "sortDir", "timestamp", "rowsPerPage", "conds", "dbFlag"})
        EXPECT_FALSE(first.contains(absent)) << absent;
    ASSERT_TRUE(pumpUntil([&] { return rows(list) == 25; }));
    EXPECT_EQ(list->navigationItem()->title(), QStringLiteral("本季生意"));
    // This is not the number of pages, which would be 3. It matches the page the next pull-up asks
    // for, and so must stay 2 while that page has not been delivered.
    EXPECT_EQ(list->totalPage, 2);
    crm.failNext(kDealList, CrmModel::ScriptedError, QStringLiteral("服务繁忙"));
    ASSERT_TRUE(pullUp(list, kDealList));
    driver.answerAlert(0);
    EXPECT_EQ(param(kDealList, 2).value("page").toString(), "2");
    EXPECT_EQ(list->totalPage, 2);
    ASSERT_TRUE(pullUp(list, kDealList));
    // The failed request counts as number 2, so the repeated page 2 is request 3 and page 3 is
    // request 4.
    EXPECT_EQ(param(kDealList, 3).value("page").toString(), "2");
    EXPECT_EQ(rows(list), 50);
    ASSERT_TRUE(pullUp(list, kDealList));
    EXPECT_EQ(param(kDealList, 4).value("page").toString(), "3");
    EXPECT_EQ(rows(list), 70);
    // The last page brings 20 rows, fewer than a full page, and that closes the footer.
    EXPECT_TRUE(noMore(list));
}

TEST_F(HomeLists, TheAnalysisDealListIsReachedFromTheDealStateAnalysis)
{
    signInHome(kManager);
    ASSERT_TRUE(openCrmTab());
    ASSERT_TRUE(driver.tap(QStringLiteral("生意状态分析")));
    // The analysis must have been asked for before settle() means anything. The row tapped next
    // exists once its reply is in.
    ASSERT_TRUE(pumpUntil([this] { return backend.requestsTo(QString::fromLatin1(CrmAnalysesModel::kStagesPath)).size() >= 1; }));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(driver.tapTag(1111));
    // Looked up on the CRM tab's stack, not the home tab's, because the analysis was opened from
    // there.
    ZQHomeBusiDetailViewController* list = crmTopIs<ZQHomeBusiDetailViewController>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return rows(list) == 3; }));
    EXPECT_EQ(list->navigationItem()->title(), QStringLiteral("生意列表"));
}

// --- The customers of one life-cycle kind -------------------------------------------

TEST(HomeLifeCycleCell, TheAddressIsShownOrMarkedUnsetAndTheHighlightTurnsGreen)
{
    ZQCustomAnalysisTableViewCell cellView;
    auto customer = std::make_shared<ZQCustomerModel>();
    customer->setName(QStringLiteral("甲公司"));
    cellView.handleData(customer);
    EXPECT_EQ(cellView.h_titleLable()->text(), QStringLiteral("甲公司"));
    EXPECT_EQ(cellView.h_contentLable()->text(), QString());
    customer->setAddress(QStringLiteral(""));
    cellView.handleData(customer);
    EXPECT_EQ(cellView.h_contentLable()->text(), QStringLiteral("未设置地址"));
    // The text for an unset address is for display alone. The cell must not write it back into the
    // customer, where it could be taken for a real address.
    EXPECT_EQ(customer->storedAddress(), QString());
    customer->setAddress(QStringLiteral("上海"));
    cellView.handleData(customer);
    EXPECT_EQ(cellView.h_contentLable()->text(), QStringLiteral("上海"));
    // Both labels change colour together, and turning the highlight off brings back their two
    // separate colours. The texts are set by handleData() and are not touched here.
    cellView.setIsHighLight(true);
    EXPECT_EQ(cellView.h_titleLable()->textColor(), Style::rgba(28, 191, 155));
    EXPECT_EQ(cellView.h_contentLable()->textColor(), Style::rgba(28, 191, 155));
    cellView.setIsHighLight(false);
    EXPECT_EQ(cellView.h_titleLable()->textColor(), Style::rgba(35, 24, 21));
    EXPECT_EQ(cellView.h_contentLable()->textColor(), Style::rgba(153, 153, 153));
}

TEST_F(HomeLists, TheLifeCycleListPagesByTheCountAndOpensACustomer)
{
    // The two customers of another kind are there to be left out: the list must end at 30 rows,
    // not 32.
    crm.setCustomers(lifeCycleCustomers(30, "5") + lifeCycleCustomers(2, "1", "new"));
    auto* list = new ZQCustomAnalysisViewController;
    // Given as a number and sent as the string "5". It is set before the push so that the first
    // request already carries it.
    list->setCycleType(5);
    list->setTitle(QStringLiteral("沉默客户"));
    pushOnHome(list);
    const QJsonObject first = param(kCustomerList, 1);
    EXPECT_EQ(first.value("page").toString(), "1");
    EXPECT_EQ(first.value("scope").toString(), "7");
    EXPECT_EQ(first.value("cycleType").toString(), "5");
    for (const char* absent : {"sub", "timestamp", "listType", "rowsPerPage", "conds", "sortAttr"})
        EXPECT_FALSE(first.contains(absent)) << absent;
    ASSERT_TRUE(pumpUntil([&] { return rows(list) == 25; }));
    EXPECT_EQ(list->tableView()->rectForRowAtIndexPath(IndexPath(0, 0)).height(), 56);
    ScreenDriver::screenshot(QStringLiteral("home-life-cycle-customers.png"));
    // Read before the pull, so that page 2 is compared with the stamp the first page left behind.
    const QString stamp = list->h_timestamp();
    ASSERT_TRUE(pullUp(list, kCustomerList));
    const QJsonObject second = param(kCustomerList, 2);
    EXPECT_EQ(second.value("page").toString(), "2");
    EXPECT_EQ(second.value("timestamp").toString(), stamp);
    EXPECT_EQ(rows(list), 30);
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, list->tableView(), IndexPath(0, 2)));
    ASSERT_TRUE(pumpUntil([this] { return qobject_cast<ZQCustomerDetailViewController*>(homeTop()) != nullptr; }));
    // The third row, counted from 0 as row 2, is the customer with ID lc3, so paging has not
    // shifted the rows.
    EXPECT_EQ(qobject_cast<ZQCustomerDetailViewController*>(homeTop())->ID, QStringLiteral("lc3"));
}

// The count closes this list too: 3 is below a full page, so the 25 rows received are shown but no
// second page is offered.
TEST_F(HomeLists, ASmallCountEndsTheLifeCycleListAndAScopeGoesWithEveryPage)
{
    signInHome(kManager);
    QJsonArray customers;
    for (int i = 1; i <= 25; ++i)
        customers.append(QJsonObject{{"ID", QStringLiteral("k%1").arg(i)}, {"Name", QStringLiteral("客户%1").arg(i)}});
    // Set after the sign-in and before the push. The reply is the same for any page, so a second
    // request, if one were sent, would show up in the count of requests below.
    backend.onPost(kCustomerList, FakeBackend::crmEnvelope(0, QString(), QJsonObject{
        {"count", 3}, {"timestamp", "t1"}, {"list", customers}}));
    auto* list = new ZQCustomAnalysisViewController;
    list->setCycleType(2);
    list->setSubModel(department(kDepartmentId));
    pushOnHome(list);
    EXPECT_EQ(param(kCustomerList, 1).value("sub").toObject().value("ID").toString(), kDepartmentId);
    ASSERT_TRUE(pumpUntil([&] { return rows(list) == 25; }));
    ASSERT_TRUE(settle());
    // Pulled by hand because pullUp() waits for a request, and here none may come. The short pump
    // gives a wrong request time to appear before the count is checked.
    list->tableView()->refreshFooter()->beginRefreshing();
    pump(200);
    EXPECT_EQ(sent(kCustomerList), 1);
    EXPECT_TRUE(noMore(list));
    // None: the empty view, the footer hidden.
    backend.onPost(kCustomerList, FakeBackend::crmEnvelope(0, QString(), QJsonObject{{"count", 0}, {"list", QJsonArray()}}));
    // An empty reload clears the 25 rows, brings up the empty view and hides the footer, which a
    // list with nothing in it does not need.
    ASSERT_TRUE(pullDown(list, kCustomerList));
    EXPECT_EQ(list->tableView()->backgroundView(), list->iNothingView());
    EXPECT_TRUE(list->tableView()->refreshFooter()->isHidden());
}

// The life-cycle list keeps its own page number and time stamp, so the two paging rules of the
// deal list are checked here again: a failed page is repeated, and a late page from before a
// reload is dropped.
TEST_F(HomeLists, ALifeCyclePageAnsweredAfterANewerFirstPageIsDroppedAndAFailedOneIsAskedAgain)
{
    // Sixty customers make pages of 25, 25 and 10, so a third page is still to come when two have
    // been loaded and can be the one held back.
    crm.setCustomers(lifeCycleCustomers(60, "5"));
    auto* list = new ZQCustomAnalysisViewController;
    list->setCycleType(5);
    pushOnHome(list);
    ASSERT_TRUE(pumpUntil([&] { return rows(list) == 25; }));
    ASSERT_TRUE(settle());
    crm.failNext(kCustomerList, CrmModel::ScriptedError, QStringLiteral("服务繁忙"));
    ASSERT_TRUE(pullUp(list, kCustomerList));
    driver.answerAlert(0);
    EXPECT_EQ(list->h_currentPage(), 1);
    ASSERT_TRUE(pullUp(list, kCustomerList));
    EXPECT_EQ(param(kCustomerList, 3).value("page").toString(), "2");
    EXPECT_EQ(rows(list), 50);
    FakeHold* pages = backend.hold(kCustomerList);
    const int before = sent(kCustomerList);
    list->tableView()->refreshFooter()->beginRefreshing();
    ASSERT_TRUE(pages->waitHeld(1));
    list->headerRefreshing();
    ASSERT_TRUE(pages->waitHeld(2));
    ASSERT_EQ(sent(kCustomerList), before + 2);
    // Lets the reload, held second, go ahead of page 3, and waits until it is done before the
    // older reply follows.
    pages->releaseOne(1);
    ASSERT_TRUE(pumpUntil([] { return HttpExchange::inFlight() == 1; }));
    pages->release();
    ASSERT_TRUE(settle());
    // With the late page added there would be 25 + 10 = 35 rows and the page number would have
    // moved on.
    EXPECT_EQ(rows(list), 25);
    EXPECT_EQ(list->h_currentPage(), 1);
}

} // namespace
