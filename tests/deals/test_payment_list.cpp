// The payments of a deal in the whole client, against the fake back end:
// pages and totals, the empty list, the rows, the bar, the add button, a
// row's detail and the reloads that supersede a page.
#include "PaymentAppTest.h"
#include "deals/ZQRefundListTableViewCell.h"
#include "foundation/NotificationCenter.h"
#include "shell/ZQNothingView.h"
#include "ui/NSAttributedString.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationItem.h"
#include "ui/UIPresenter.h"
#include "ui/UIScreen.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// A QString form of the path that sent and nthParam take as the CrmModel constant; hold, failNext
// and requestsTo are given this one.
const QString kListPath = QString::fromLatin1(CrmModel::kPaymentListPath);

// Adds readers for the drawn rows to the client fixture, so a test can compare what the labels
// show with the payments it put into crm.
class DealPayments : public PaymentAppTest {
protected:
    // Null when the cell at that index is of another class, because qobject_cast checks the type;
    // rowLine tests for this before it reads a label.
    static ZQRefundListTableViewCell* row(UITableView* table, int index)
    {
        return qobject_cast<ZQRefundListTableViewCell*>(cell(table, index));
    }
    // Joins the title, content and money labels with slashes, so one comparison covers the whole
    // row, as in "2026-11-01 | 未开票/3期 | 电汇/1,000.00". Without a cell it gives a null string, and
    // the comparison fails with a readable message instead of a crash.
    static QString rowLine(UITableView* table, int index)
    {
        ZQRefundListTableViewCell* c = row(table, index);
        return c ? c->h_titleLable()->text() + QLatin1Char('/') + c->h_contentLable()->text() + QLatin1Char('/') +
                       c->h_moneyLable()->text()
                 : QString();
    }
    // The sum of instalments 1..n of numberedPayments, as shown.
    static QString paidOf(int n) { return CrmModel::amountDisplay(1000.0 * n * (n + 1) / 2); }
    // Clears what the presenter still shows after a failed request, so that the test can go on
    // driving the table.
    static void dismissAlerts() { UIPresenter::sharePresenter().dismissAllForTesting(); }
};

TEST_F(DealPayments, PageOneSetsTheTotalsLaterPagesKeepThemAndAskWithPageOnesAnchor)
{
    // Thirty payments at 25 a page make one full page and a second one of five rows.
    crm.setPayments(CrmModel::numberedPayments(30, kWonDeal, managerId(), managerName()));
    auto* list = openDealPayments(kWonDeal);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list->tableView(), 25));
    EXPECT_EQ(list->navigationItem()->title(), QStringLiteral("回款金额"));
    // Requests are counted from 1. The whole object is compared, so this also proves that page one
    // goes out without a timestamp: there is no earlier answer to take one from.
    const QJsonObject first = *nthParam(CrmModel::kPaymentListPath, 1);
    EXPECT_EQ(first, (QJsonObject{{"opportunityID", "b01"}, {"rowsPerPage", "25"}, {"page", "1"}}));
    EXPECT_EQ(list->h_totalMoney()->text(), QStringLiteral("90,000.00"));
    // The instalments run 1000, 2000 and so on up to 30000, so the sum is 1000 * 30 * 31 / 2 =
    // 465000. It covers all thirty payments although only 25 are loaded, so it cannot come from
    // adding up the rows.
    EXPECT_EQ(list->h_paymentMoney()->text(), paidOf(30));
    // A full first page leaves the footer ready for another; the five rows of page two end the
    // paging further down.
    EXPECT_FALSE(list->tableView()->refreshFooter()->isNoMoreData());
    EXPECT_EQ(list->page(), 1);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("payments-of-a-deal.png")).isEmpty());

    // The service's totals change; page 2 leaves the shown ones.
    auto deals = crm.deals();
    // This changes a local copy, which takes effect only through setDeals. From then on a list
    // that took over page two's totals would show 1.00 instead of 90,000.00.
    deals[0].amount = QStringLiteral("1.00");
    crm.setDeals(deals);
    ASSERT_TRUE(ScreenDriverTables::loadMore(driver, list->tableView()));
    // The timestamp is the one page one was answered with. Sending it back ties the later page to
    // the same state of the list, so it must not be left out or renewed while paging.
    const QJsonObject second = *nthParam(CrmModel::kPaymentListPath, 2);
    EXPECT_EQ(second, (QJsonObject{{"opportunityID", "b01"}, {"rowsPerPage", "25"}, {"page", "2"},
                                   {"timestamp", "pts1"}}));
    ASSERT_TRUE(waitForRows(list->tableView(), 30));
    EXPECT_EQ(list->page(), 2);
    EXPECT_EQ(list->h_totalMoney()->text(), QStringLiteral("90,000.00"));
    EXPECT_TRUE(list->tableView()->refreshFooter()->isNoMoreData());
}

// The limit is the page size: 24 is one short of a full page, so no second page can exist and the
// footer has to say so after the first answer.
TEST_F(DealPayments, ACountBelowTwentyFiveEndsPaging)
{
    crm.setPayments(CrmModel::numberedPayments(24, kWonDeal, managerId(), managerName()));
    auto* list = openDealPayments(kWonDeal);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list->tableView(), 24));
    EXPECT_TRUE(list->tableView()->refreshFooter()->isNoMoreData());
    // The driver reports that it could not load more. The pump then gives a wrongly sent request
    // time to turn up before the requests are counted.
    EXPECT_FALSE(ScreenDriverTables::loadMore(driver, list->tableView()));
    pump(200);
    EXPECT_EQ(sent(CrmModel::kPaymentListPath), 1);
}

TEST_F(DealPayments, AReloadAfterPageThreeReplacesTheListAndTheTotalsWithoutTheIndicator)
{
    // Sixty payments fill pages of 25, 25 and 10, so the row counts waited for are 25, 50 and 60.
    crm.setPayments(CrmModel::numberedPayments(60, kWonDeal, managerId(), managerName()));
    auto* list = openDealPayments(kWonDeal);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list->tableView(), 25));
    ASSERT_TRUE(ScreenDriverTables::loadMore(driver, list->tableView()));
    ASSERT_TRUE(waitForRows(list->tableView(), 50));
    ASSERT_TRUE(ScreenDriverTables::loadMore(driver, list->tableView()));
    ASSERT_TRUE(waitForRows(list->tableView(), 60));
    EXPECT_EQ(list->page(), 3);

    // Far fewer payments than are on screen: a reload that appended its rows would end at 62, one
    // that replaces them ends at 2.
    crm.setPayments(CrmModel::numberedPayments(2, kWonDeal, managerId(), managerName()));
    NotificationCenter::defaultCenter().post(QStringLiteral("refreshPaymentList"));
    // Checked straight after the post with nothing pumped in between, while the reload is still
    // under way. Once the answer is in, a hidden indicator would prove nothing.
    EXPECT_FALSE(list->tableView()->refreshHeader()->isRefreshing());
    // Requests one to three were the pages, so the fourth is the reload. It starts again at page 1
    // and drops the old timestamp, since the anchor belongs to the list being replaced.
    const QJsonObject reload = *nthParam(CrmModel::kPaymentListPath, 4);
    EXPECT_EQ(reload.value("page").toString(), QStringLiteral("1"));
    EXPECT_FALSE(reload.contains("timestamp"));
    ASSERT_TRUE(waitForRows(list->tableView(), 2));
    // 1000 + 2000 = 3000: unlike a later page, a reload brings its own totals to the bar.
    EXPECT_EQ(list->h_paymentMoney()->text(), paidOf(2));
    EXPECT_EQ(list->page(), 1);
    EXPECT_TRUE(list->tableView()->refreshFooter()->isNoMoreData());
}

TEST_F(DealPayments, AStatusBarTapReloadsPageOneUnderTheIndicator)
{
    crm.setPayments(CrmModel::numberedPayments(3, kWonDeal, managerId(), managerName()));
    auto* list = openDealPayments(kWonDeal);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list->tableView(), 3));
    // Everything earlier has to be answered before the hold is set, or the hold could catch a
    // request other than the reload.
    ASSERT_TRUE(settled());
    // Held while the indicator is looked at.
    FakeHold* reload = backend.hold(kListPath);
    // Calls the scroll delegate's method directly in place of a tap on the status bar.
    list->scrollViewDidScrollToTop(list->tableView());
    ASSERT_TRUE(reload->waitHeld());
    EXPECT_TRUE(list->tableView()->refreshHeader()->isRefreshing());
    EXPECT_EQ(nthParam(CrmModel::kPaymentListPath, 2)->value("page").toString(), QStringLiteral("1"));
    reload->release();
    // The indicator goes only after the held answer has been let through, so this wait must follow
    // the release.
    ASSERT_TRUE(pumpUntil([&] { return !list->tableView()->refreshHeader()->isRefreshing(); }));
}

TEST_F(DealPayments, WithoutPaymentsTheEmptyPictureShowsAndTheAddButtonStays)
{
    auto* list = openDealPayments(kWonDeal);
    ASSERT_NE(list, nullptr);
    // The empty view is shown by making it the table's background view, and that is also how the
    // test can tell that the empty answer has been handled.
    ASSERT_TRUE(pumpUntil([&] { return list->tableView()->backgroundView() == list->iNothingView(); }));
    EXPECT_EQ(list->iNothingView()->iMageView()->image().image(), UIImage::imageNamed(QStringLiteral("img_87")).image());
    EXPECT_TRUE(list->h_bottomView()->isHidden());
    EXPECT_TRUE(list->tableView()->refreshFooter()->isHidden());
    auto* add = qobject_cast<UIButton*>(driver.findByTag(ZQPaymentListViewController::kAddItemTag));
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(ScreenDriver::isShown(add));
    EXPECT_EQ(add->backgroundImageForState(UIControl::StateNormal).image(),
              UIImage::imageNamed(QStringLiteral("nav_107_n")).image());
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("payments-empty.png")).isEmpty());
    // The box stands in the middle of the white panel, which is the middle of the screen.
    UIImageView* box = list->iNothingView()->iMageView();
    // With a null target both rectangles are converted into the same outer coordinates. Box and
    // panel sit in different views, so their own bounds could not be compared.
    const QRectF boxShown = box->convertRectToView(box->bounds(), nullptr);
    UITableView* table = list->tableView();
    const QRectF panelShown = table->convertRectToView(table->bounds(), nullptr);
    EXPECT_DOUBLE_EQ(boxShown.center().x(), panelShown.center().x());
    EXPECT_DOUBLE_EQ(boxShown.center().x(), UIScreen::mainScreen().bounds().center().x());
    // As drawn: the box's grey strokes reach as far left of the middle as right of it.
    const QImage shown = table->window()->grab().toImage();
    // The grabbed image is in device pixels while the rectangles are in points; every step between
    // the two goes through this factor.
    const qreal scale = shown.devicePixelRatio();
    // Both ends start outside the image the wrong way round, so the first matching pixel sets
    // both. If none matches, right stays at -1 and the assertion after the loop reports it.
    int left = shown.width();
    int right = -1;
    // Only the box's own height is searched, but over the full width, so a stroke that lies too
    // far to one side still counts.
    for (int y = qRound(boxShown.top() * scale); y < qRound(boxShown.bottom() * scale); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            // Grey means that red and blue differ by less than 12, with red from 121 to 224. White
            // panel, near-black and clearly coloured pixels drop out; a pixel of #999999, with 153
            // in each channel, is kept.
            if (qAbs(c.red() - c.blue()) < 12 && c.red() < 225 && c.red() > 120) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    ASSERT_GE(right, 0) << "no box drawn";
    // The right end is the index of a pixel, so its far edge is one further. With pixels 100 to
    // 649 at scale 2 the middle is (100 + 649 + 1) / 2 / 2 = 187.5 points. One point either way is
    // allowed for rounding and soft edges.
    EXPECT_NEAR((left + right + 1) / 2.0 / scale, UIScreen::mainScreen().bounds().center().x(), 1.0);

    // A payment arrives: the picture goes, the bar and the footer come back.
    crm.setPayments(CrmModel::numberedPayments(1, kWonDeal, managerId(), managerName()));
    NotificationCenter::defaultCenter().post(QStringLiteral("refreshPaymentList"));
    ASSERT_TRUE(waitForRows(list->tableView(), 1));
    // The empty view has to be taken off again by the reload; otherwise it would remain behind the
    // new row.
    EXPECT_EQ(list->tableView()->backgroundView(), nullptr);
    EXPECT_FALSE(list->h_bottomView()->isHidden());
    EXPECT_FALSE(list->tableView()->refreshFooter()->isHidden());
}

TEST_F(DealPayments, RowsShowDateInvoiceInstalmentMethodAndAmount)
{
    // The fourth payment is left as generated, so its line shows the defaults: invoiced,
    // instalment 4, bank transfer. The other three each change a code.
    auto payments = CrmModel::numberedPayments(4, kWonDeal, managerId(), managerName());
    payments[0].invoiceType = QStringLiteral("0");
    payments[0].type = QStringLiteral("4");
    payments[0].stage = QStringLiteral("3");
    // Any invoice code but "0" reads as invoiced, and a method code without a text leaves the
    // place after the bar empty. That is why the second line's content ends in "2期 | ".
    payments[1].invoiceType = QStringLiteral("1");
    payments[1].type = QStringLiteral("9");
    payments[2].invoiceType = QString(); // none sent
    payments[2].type = QStringLiteral("7");
    crm.setPayments(payments);
    auto* list = openDealPayments(kWonDeal);
    ASSERT_NE(list, nullptr);
    UITableView* table = list->tableView();
    ASSERT_TRUE(waitForRows(table, 4));
    struct Case {
        QString line;
        bool invoiced;
    };
    // Type 4 gives 电汇 and type 7 gives 银行承兑汇票. The third payment has no invoice type at all and
    // still reads as invoiced, in the theme colour.
    const QList<Case> cases = {
        {"2026-11-01 | 未开票/3期 | 电汇/1,000.00", false},
        {"2026-11-02 | 已开票/2期 | /2,000.00", true},
        {"2026-11-03 | 已开票/3期 | 银行承兑汇票/3,000.00", true},
        {"2026-11-04 | 已开票/4期 | 电汇/4,000.00", true},
    };
    const QString fontKey = QString::fromLatin1(kFontAttributeName);
    const QString colourKey = QString::fromLatin1(kForegroundColorAttributeName);
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rowLine(table, i), cases.at(i).line);
        EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath(0, i)).height(), 65);
        // The title is one string with three styles, read at one position each. In "2026-11-01 |
        // 未开票" the date fills 0 to 9, the bar stands at 11 between two spaces and the word begins
        // at 13. A change to the date's length would move the last two.
        const NSAttributedString title = row(table, i)->h_titleLable()->attributedText();
        const auto date = title.attributesAt(0);
        EXPECT_EQ(date.value(fontKey).value<QFont>(), Style::fontWithName(QStringLiteral("HiraKakuProN-W3"), 15));
        EXPECT_EQ(date.value(colourKey).value<QColor>(), Style::colorFromHex(QStringLiteral("#231815")));
        const auto bar = title.attributesAt(11);
        EXPECT_EQ(bar.value(fontKey).value<QFont>(), Style::fontWithName(QStringLiteral("HiraKakuProN-W3"), 13));
        EXPECT_EQ(bar.value(colourKey).value<QColor>(), Style::colorFromHex(QStringLiteral("#999999")));
        // Only the colour of the word depends on the payment: the theme colour when invoiced,
        // otherwise the grey of the bar.
        const auto word = title.attributesAt(13);
        EXPECT_EQ(word.value(fontKey).value<QFont>(), Style::fontWithName(QStringLiteral("HiraKakuProN-W3"), 13));
        EXPECT_EQ(word.value(colourKey).value<QColor>(),
                  cases.at(i).invoiced ? Style::themeColor() : Style::colorFromHex(QStringLiteral("#999999")));
    }
    // Only the last row carries the bottom line at (15, 64).
    const auto lineAt = [](UITableViewCell* c) {
        for (QObject* child : c->children())
            if (auto* v = qobject_cast<UIView*>(child);
                v && v->frame() == QRectF(15, 63.5, UIScreen::mainScreen().bounds().width(), 0.5))
                return true;
        return false;
    };
    // The last row but one is checked as well, since a line drawn under every row would pass the
    // second check.
    EXPECT_FALSE(lineAt(cell(table, 2)));
    EXPECT_TRUE(lineAt(cell(table, 3)));
}

TEST_F(DealPayments, TheBarIsClearWithAWhiteTitleWhileShownAndResetWhenItGoes)
{
    crm.setPayments(CrmModel::numberedPayments(1, kWonDeal, managerId(), managerName()));
    auto* list = openDealPayments(kWonDeal);
    ASSERT_NE(list, nullptr);
    UINavigationBar* bar = crmNavigation()->navigationBar();
    const QString colourKey = QString::fromLatin1(kForegroundColorAttributeName);
    EXPECT_TRUE(bar->isTranslucent());
    EXPECT_EQ(bar->titleTextAttributes().value(colourKey).value<QColor>(), Style::whiteColor());
    // The rounded panel on the picture.
    EXPECT_EQ(list->panel()->cornerRadius(), 15);
    // The panel reaches below the view, which keeps its lower rounded corners off the screen so
    // that only the upper two are seen.
    EXPECT_GT(list->panel()->frame().bottom(), list->view()->bounds().bottom());
    // The first subview lies behind the others. For an empty list value(0) gives null, the cast
    // passes it on and the assertion stops the test before the image is read.
    auto* picture = qobject_cast<UIImageView*>(list->view()->subviews().value(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->image().image(), UIImage::imageNamed(QStringLiteral("bg_img_8")).image());

    ASSERT_TRUE(driver.back());
    // The bar is shared by the controllers of the stack, so its look must be put back when the
    // list leaves. The test waits for the pop to finish before it reads the bar.
    ASSERT_TRUE(pumpUntil([&] { return crmNavigation()->viewControllers().size() == 1; }));
    EXPECT_FALSE(bar->isTranslucent());
    EXPECT_EQ(bar->titleTextAttributes().value(colourKey).value<QColor>(), Style::blackColor());
}

TEST_F(DealPayments, TheAddButtonOpensANewPaymentFormWhoseSaveReloadsTheList)
{
    crm.setPayments(CrmModel::numberedPayments(2, kWonDeal, managerId(), managerName()));
    auto* list = openDealPayments(kWonDeal);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list->tableView(), 2));
    ASSERT_TRUE(driver.tapTag(ZQPaymentListViewController::kAddItemTag));
    auto* form = crmTopIs<ZQCreateRefundViewController>();
    ASSERT_NE(form, nullptr);
    // Zero marks a new payment, the same value that the callback's flag has for one below.
    EXPECT_EQ(form->refund, 0u);
    EXPECT_EQ(form->opportunityID, kWonDeal);
    // Compares pointers: the form works on the list's own deal record, not on an equal copy.
    EXPECT_EQ(form->OpportunityModel, list->OpportunityModel());
    // Calling an empty function would end the test run, so its presence is asserted before the
    // calls below.
    ASSERT_TRUE(form->backPaymentInfo());

    // An edit's answer (flag 1) is not this list's; a new payment (0) reloads it.
    const int before = sent(CrmModel::kPaymentListPath);
    form->backPaymentInfo()(std::make_shared<ZQAddPaymentResultDataModel>(), 1);
    // Leaves time for a wrong reload to show up; without it the unchanged count would prove
    // little.
    pump(100);
    EXPECT_EQ(sent(CrmModel::kPaymentListPath), before);
    form->backPaymentInfo()(std::make_shared<ZQAddPaymentResultDataModel>(), 0);
    EXPECT_EQ(nthParam(CrmModel::kPaymentListPath, before + 1)->value("page").toString(), QStringLiteral("1"));
}

TEST_F(DealPayments, AListOpenedFromANoticeHandsTheFormADealWithoutAmount)
{
    ASSERT_TRUE(onCrmTab(kManager));
    auto* list = make<ZQPaymentListViewController>(ZQPaymentListViewController::kResourceName);
    ASSERT_NE(list, nullptr);
    list->setOpportunityID(kWonDeal);
    // A deal that has only an ID and an end date. Its amount is not set anywhere, and the form
    // must receive it as null, not as an empty text or a zero.
    auto deal = std::make_shared<ZQAddPaymentResultOpportunityModel>();
    deal->setID(kWonDeal);
    deal->setEndDate(QStringLiteral("2026-10-01"));
    list->setOpportunityModel(deal);
    ASSERT_EQ(push(list), list);
    ASSERT_TRUE(driver.tapTag(ZQPaymentListViewController::kAddItemTag));
    auto* form = crmTopIs<ZQCreateRefundViewController>();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->OpportunityModel);
    EXPECT_TRUE(form->OpportunityModel->Amount().isNull());
    EXPECT_EQ(form->OpportunityModel->EndDate(), QStringLiteral("2026-10-01"));
}

TEST_F(DealPayments, ARowOpensItsDetailWithThePaymentsDealAndDate)
{
    crm.setPayments(CrmModel::numberedPayments(3, kWonDeal, managerId(), managerName()));
    auto* list = openDealPayments(kWonDeal);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list->tableView(), 3));
    // Row 1 is the second payment, hence the ID ending in p2 and the date 2026-11-02, which
    // becomes the title of the detail.
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, list->tableView(), IndexPath(0, 1)));
    auto* detail = crmTopIs<ZQPaymentInfoViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->paymentId(), QStringLiteral("b01p2"));
    EXPECT_EQ(detail->opportunityID(), kWonDeal);
    EXPECT_EQ(detail->titleStr(), QStringLiteral("2026-11-02"));
    EXPECT_EQ(detail->navigationItem()->title(), QStringLiteral("2026-11-02"));
}

// --- Superseded and failed pages -----------------------------------------------------

TEST_F(DealPayments, APageTwoAnsweredAfterAReloadIsDropped)
{
    crm.setPayments(CrmModel::numberedPayments(30, kWonDeal, managerId(), managerName()));
    auto* list = openDealPayments(kWonDeal);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list->tableView(), 25));
    // The first page must be through before the hold is set, so that the first request caught is
    // page two.
    ASSERT_TRUE(settled());
    // Page two is held until the reload has been asked for; both then come in turn.
    FakeHold* pages = backend.hold(kListPath);
    ASSERT_TRUE(ScreenDriverTables::loadMore(driver, list->tableView()));
    // The number is how many requests the hold has caught. Waiting for one before the post and for
    // two after it fixes the order: page two first, then the reload.
    ASSERT_TRUE(pages->waitHeld(1));
    NotificationCenter::defaultCenter().post(QStringLiteral("refreshPaymentList"));
    ASSERT_TRUE(pages->waitHeld(2));
    // Page one, the held page two and the held reload.
    ASSERT_EQ(backend.requestsTo(kListPath).size(), 3);
    pages->release();
    ASSERT_TRUE(settled());
    // Page two's answer comes first but belongs to the list that was given up. Had its five rows
    // been kept, the count would not be 25.
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 25);
    EXPECT_EQ(list->page(), 1);
    // Dropping the answer must still end the footer's spinning, or no further page could be
    // pulled. Nor may the short page two mark the list as complete, because the reload brought a
    // full page.
    EXPECT_FALSE(list->tableView()->refreshFooter()->isRefreshing());
    EXPECT_FALSE(list->tableView()->refreshFooter()->isNoMoreData());
}

TEST_F(DealPayments, NoPageIsAskedWhileTheFirstReloads)
{
    crm.setPayments(CrmModel::numberedPayments(30, kWonDeal, managerId(), managerName()));
    auto* list = openDealPayments(kWonDeal);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list->tableView(), 25));
    ASSERT_TRUE(settled());
    FakeHold* reload = backend.hold(kListPath);
    NotificationCenter::defaultCenter().post(QStringLiteral("refreshPaymentList"));
    ASSERT_TRUE(reload->waitHeld());
    // Calls the footer's handler directly while the reload is held. A page asked for now would
    // carry on from a list that is about to be replaced.
    list->footerRefreshing();
    // Whatever the footer would ask would come before the reload's answer.
    reload->release();
    ASSERT_TRUE(settled());
    // The opening request and the reload; a third would be the page that must not be asked for.
    EXPECT_EQ(sent(CrmModel::kPaymentListPath), 2);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 25);
}

TEST_F(DealPayments, AFailedPageTwoIsAskedAgainAsPageTwo)
{
    crm.setPayments(CrmModel::numberedPayments(30, kWonDeal, managerId(), managerName()));
    auto* list = openDealPayments(kWonDeal);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list->tableView(), 25));
    // Set before the load, so that the next request to this path is the one that fails.
    crm.failNext(kListPath);
    ASSERT_TRUE(ScreenDriverTables::loadMore(driver, list->tableView()));
    ASSERT_TRUE(settled());
    ASSERT_TRUE(pumpUntil([&] { return !list->tableView()->refreshFooter()->isRefreshing(); }));
    // The page number moves on only with an answer. Had it been raised on asking, the second try
    // would ask for page 3 and rows 26 to 30 would be missing.
    EXPECT_EQ(list->page(), 1);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 25);
    dismissAlerts();
    pump(50);
    ASSERT_TRUE(ScreenDriverTables::loadMore(driver, list->tableView()));
    // The third request, after page one and the failed page two. It repeats the failed one,
    // timestamp included, so the failure must not lose the anchor.
    const QJsonObject again = *nthParam(CrmModel::kPaymentListPath, 3);
    EXPECT_EQ(again.value("page").toString(), QStringLiteral("2"));
    EXPECT_EQ(again.value("timestamp").toString(), QStringLiteral("pts1"));
    ASSERT_TRUE(waitForRows(list->tableView(), 30));
    EXPECT_EQ(list->page(), 2);
}

} // namespace
