// The lists' scope filter in the whole client, signed in against the fake
// back end: opened from a list's title, counted by the CRM service, tapped
// as a person would.
#include "CrmAppTest.h"
#include "ManualTimerClock.h"
#include "crm/ZQCrmViewController.h"
#include "crm/ZQTypeChooseViewController.h"
#include "customers/ZQCustomerListViewController.h"
#include "kits/scopelist/ZQScopeListViewController.h"
#include "ui/RefreshHeader.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"
#include "ui/UIView.h"

#include <gtest/gtest.h>

namespace {

// Opens the drop-down in a signed-in client and checks its rows, counts, marking, place on screen,
// timers and lifetime. The fixture opens a list and its filter; the tests then read the table's
// texts and colours, or tap a row and look at what the list made of it. Real lists show the
// finished behaviour, while TestScopeList records the calls its filter makes. Opening the filter
// of a counting kind sends the count request, so replies, holds and failures are scripted before
// that, and a ManualTimerClock is made before the timers it is to step.
const QColor kTheme = Style::colorFromHex(QStringLiteral("#1cbf9b"));
const QString kCustomerCounts = QString::fromLatin1(CrmModel::kCustomerCountPath);

// A list for the filter's kinds that no real list of this client shows yet,
// and a host that notes what its filter reports. With keepOpen it leaves
// the filter open after a tap, so taps can follow each other.
class TestScopeList final : public ZQScopeListViewController {
public:
    struct Call {
        qint64 row;
        QString title;
        double tableCentreY;
    };
    explicit TestScopeList(ScopeMenuKind kind, bool keepOpen = false) : kind_(kind), keepOpen_(keepOpen) {}

    // Notes the tap first and hands on to the base class afterwards, because the table's centre
    // has to be read as it stands when the filter reports. With keepOpen_ the base is skipped, so
    // title and open filter stay as they were.
    void menu(qint64 row, const QString& title) override
    {
        auto* chooser = qobject_cast<ZQTypeChooseViewController*>(typeChooseController());
        calls.append({row, title, chooser->tableView()->center().y()});
        if (!keepOpen_)
            ZQScopeListViewController::menu(row, title);
    }
    QList<Call> calls;
    int departmentChoices = 0;

protected:
    ScopeMenuKind typeChooseObjType() const override { return kind_; }
    void chooseDepartmentScope() override { ++departmentChoices; }

private:
    ScopeMenuKind kind_;
    bool keepOpen_;
};

// The helpers report failure as nullptr or false, since a gtest ASSERT works only in a function
// returning void. The test asserts on the result and stops there.
class ScopeFilter : public CrmAppTest {
protected:
    // Signs in, opens the CRM tab and the list of the home's row.
    template <typename List>
    List* openList(const QString& phone, const QString& row)
    {
        signIn(phone);
        if (!openCrmTab() || !driver.tap(row))
            return nullptr;
        return crmTopIs<List>();
    }
    // Pushes a test list on the CRM tab.
    TestScopeList* pushTestList(ScopeMenuKind kind, bool keepOpen = false)
    {
        auto* list = new TestScopeList(kind, keepOpen);
        crmNavigation()->pushViewController(list, false);
        return pumpUntil([this, list] { return crmTop() == list; }) ? list : nullptr;
    }
    // Taps the list's title and waits for the filter.
    ZQTypeChooseViewController* openFilter(ZQScopeListViewController* list)
    {
        // The contact list loads under a wait toast that takes the touches.
        if (!list || !pumpUntil([&] { return driver.toastText().isEmpty(); }) || !driver.tap(list->titleButton()))
            return nullptr;
        // The result of this wait is dropped because the next line asks the list again. The
        // controller returned belongs to this opening: the next opening makes another and the old
        // one is destroyed, so the pointer must not be used beyond that.
        pumpUntil([list] { return list->isTypeChooseOpen(); });
        return list->isTypeChooseOpen() ? qobject_cast<ZQTypeChooseViewController*>(list->typeChooseController()) : nullptr;
    }
    // Compares the complete list of texts, so order, number of rows and counts all have to match.
    // Rows show without counts until the reply is in, which is why the tests poll here.
    bool waitForRows(ZQTypeChooseViewController* chooser, const QStringList& rows)
    {
        return pumpUntil([&] { return rowTexts(chooser->tableView()) == rows; });
    }
    static QColor rowColour(ZQTypeChooseViewController* chooser, int row)
    {
        UITableViewCell* shown = cell(chooser->tableView(), row);
        // Without a cell at that row the result is an invalid QColor, which equals neither the
        // theme colour nor black, so the comparison fails instead of following a null pointer.
        return shown ? shown->textLabel()->textColor() : QColor();
    }
};

TEST_F(ScopeFilter, AManagersCustomerFilterCountsFiveScopesAndMarksTheCurrentOne)
{
    auto* list = openList<ZQCustomerListViewController>(kManager, QStringLiteral("客户"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->titleButton()->currentTitle(), QStringLiteral("全部客户"));
    EXPECT_EQ(list->scope, QStringLiteral("7"));
    ZQTypeChooseViewController* chooser = openFilter(list);
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(list->titleButton()->isSelected());

    const std::optional<RecordedRequest> asked = backend.waitForRequest(kCustomerCounts);
    ASSERT_TRUE(asked);
    // The count call sends the text null as its param. A missing field would turn into an empty
    // string here and fail the comparison.
    EXPECT_EQ(asked->field(QStringLiteral("param")).value_or(QString()), QStringLiteral("null"));
    ASSERT_TRUE(waitForRows(chooser, {QStringLiteral("全部客户（12）"), QStringLiteral("我负责的客户（5）"),
                                      QStringLiteral("我参与的客户（2）"), QStringLiteral("我下属的客户（4）"),
                                      QStringLiteral("按部门查看（3）")}))
        << rowTexts(chooser->tableView()).join(u',').toStdString();
    EXPECT_EQ(rowColour(chooser, 0), kTheme);
    for (int row = 1; row < 5; ++row)
        EXPECT_EQ(rowColour(chooser, row), Style::blackColor()) << row;
    // The menu is judged where it comes to rest: its first entry starts at the
    // navigation bar's bottom on screen, with no dimmed gap above it.
    UITableView* table = chooser->tableView();
    // frame() is the end place as soon as the animation is set up, whereas presentationFrame() is
    // where the table is drawn now. Measuring before both agree would read a place on the way
    // down.
    ASSERT_TRUE(pumpUntil([table] { return table->presentationFrame() == table->frame(); }));
    UINavigationBar* bar = crmNavigation()->navigationBar();
    const double barBottom = ScreenDriver::screenPointOf(bar, QPointF(0, bar->bounds().height())).y();
    UITableViewCell* first = cell(table, 0);
    ASSERT_NE(first, nullptr);
    // Bar, table and cell have coordinates of their own, so they are compared in screen points.
    // The cell is checked as well as the table, because an inset at the table's top would push
    // only the cell down.
    EXPECT_EQ(ScreenDriver::screenPointOf(first, QPointF(0, 0)).y(), barBottom);
    EXPECT_EQ(ScreenDriver::screenPointOf(table, QPointF(0, 0)).y(), barBottom);
    EXPECT_TRUE(ScreenDriver::isShown(first));
    // Five rows of 44 points give the height of 220.
    EXPECT_EQ(table->frame().size(), QSizeF(320, 220));
    EXPECT_EQ(ScreenDriver::screenshot(QStringLiteral("crm-scope-filter-manager.png")).isEmpty(), false);
}

// Opening the filter makes the bar opaque, which shifts the list's view. The resting place is
// therefore checked from both starting states, and again after the bar changes under the open
// menu.
TEST_F(ScopeFilter, TheMenuRestsBelowTheBarWhetherTheBarWasTranslucentOrOpaque)
{
    auto* list = openList<ZQCustomerListViewController>(kManager, QStringLiteral("客户"));
    ASSERT_NE(list, nullptr);
    UINavigationBar* bar = crmNavigation()->navigationBar();
    const auto gapBelowBar = [this, bar](UITableView* table) {
        const double barBottom = ScreenDriver::screenPointOf(bar, QPointF(0, bar->bounds().height())).y();
        return ScreenDriver::screenPointOf(table, QPointF(0, 0)).y() - barBottom;
    };
    const auto rested = [this](UITableView* table) {
        return pumpUntil([table] { return table->presentationFrame() == table->frame(); });
    };
    struct Case {
        const char* name;
        bool translucentBefore;
    };
    for (const Case& c : {Case{"translucent", true}, Case{"opaque", false}}) {
        SCOPED_TRACE(c.name);
        bar->setTranslucent(c.translucentBefore);
        pump(0);
        ZQTypeChooseViewController* chooser = openFilter(list);
        ASSERT_NE(chooser, nullptr);
        UITableView* table = chooser->tableView();
        ASSERT_TRUE(rested(table));
        EXPECT_EQ(gapBelowBar(table), 0);
        // The bar turning translucent again moves the list under it; the menu follows.
        bar->setTranslucent(true);
        // A top of 0 means the list's view has spread up under the bar. A table left where it was
        // in that view would now start behind the bar, so the gap is measured again once it rests.
        ASSERT_TRUE(pumpUntil([list] { return list->view()->frame().top() == 0; }));
        ASSERT_TRUE(rested(table));
        EXPECT_EQ(gapBelowBar(table), 0);
        EXPECT_TRUE(ScreenDriver::isShown(cell(table, 0)));
        // The same list serves both cases, and the title toggles the filter. Were it left open
        // here, the tap in the next openFilter() would close it.
        ASSERT_TRUE(driver.tap(list->titleButton()));
        ASSERT_TRUE(pumpUntil([list] { return !list->isTypeChooseOpen(); }));
    }
}

TEST_F(ScopeFilter, TheTableSpringsDownFromAboveTheScreen)
{
    auto* list = openList<ZQCustomerListViewController>(kManager, QStringLiteral("客户"));
    ASSERT_NE(list, nullptr);
    // The spring has to be held at its start to be measured; were animations finished at once, the
    // table would already be at rest.
    UIView::setAnimationsFinishImmediately(false);
    list->typeChooseButtonTapped();
    auto* chooser = qobject_cast<ZQTypeChooseViewController*>(list->typeChooseController());
    ASSERT_NE(chooser, nullptr);
    // On screen it still starts hidden above; its model place is the end of the spring.
    EXPECT_EQ(chooser->tableView()->presentationFrame().y(), -284);
    // The list's view lies below the bar the filter made opaque.
    EXPECT_EQ(chooser->tableView()->center(), QPointF(160, 110));
    // Jumps to the end of the spring, where drawn and model place agree. The switch is static, so
    // it is set back for the views that come next.
    UIView::finishAllAnimations();
    UIView::setAnimationsFinishImmediately(true);
    EXPECT_EQ(chooser->tableView()->presentationFrame(), QRectF(0, 0, 320, 220));
    EXPECT_FALSE(crmNavigation()->navigationBar()->isTranslucent());
}

// A tap reaches the list once the slide-up has set the table's end place, and it brings the row's
// text as shown, count included. A TestScopeList is used so that row, title and table place can be
// read from the call.
TEST_F(ScopeFilter, TheDepartmentRowReachesTheListAfterTheSlideUpWithItsCount)
{
    signIn(kManager);
    ASSERT_NE(openCrmTab(), nullptr);
    TestScopeList* list = pushTestList(ScopeMenuKind::Customers);
    ASSERT_NE(list, nullptr);
    ZQTypeChooseViewController* chooser = openFilter(list);
    ASSERT_NE(chooser, nullptr);
    // value(4) gives an empty string while there are fewer than five rows, so polling early does
    // no harm. The count is waited for because the tapped row's text is what the list receives.
    ASSERT_TRUE(pumpUntil([&] { return rowTexts(chooser->tableView()).value(4) == QStringLiteral("按部门查看（3）"); }));
    ASSERT_TRUE(driver.tap(cell(chooser->tableView(), 4)));
    ASSERT_EQ(list->calls.size(), 1);
    EXPECT_EQ(list->calls.first().row, 4);
    EXPECT_EQ(list->calls.first().title, QStringLiteral("按部门查看（3）"));
    // At rest the centre of the 220 high table is 110. A centre of -88 is 198 points higher, which
    // shows that the upward move was set before menu() was called.
    EXPECT_EQ(list->calls.first().tableCentreY, -88);
    // The department row keeps the title and hands over to the department choice.
    EXPECT_EQ(list->departmentChoices, 1);
    EXPECT_EQ(list->titleButton()->currentTitle(), QStringLiteral("全部客户"));
    EXPECT_FALSE(list->isTypeChooseOpen());
}

// Which rows appear depends on the signed-in user, so a salesperson gets no department row even
// with dept and isMaster in the answer. The reply is replaced between opening the list and opening
// the filter, because it is the filter that asks.
TEST_F(ScopeFilter, ASalespersonGetsFourRowsWhateverTheReplySays)
{
    auto* list = openList<ZQCustomerListViewController>(kSalesperson, QStringLiteral("客户"));
    ASSERT_NE(list, nullptr);
    // The reply claims a manager with a department count; the login user decides.
    backend.onPost(kCustomerCounts, FakeBackend::crmEnvelope(0, QString(),
                                                             QJsonObject{{"all", "12"},
                                                                         {"own", "5"},
                                                                         {"rel", "2"},
                                                                         {"sub", "4"},
                                                                         {"dept", "3"},
                                                                         {"isMaster", "1"}}));
    ZQTypeChooseViewController* chooser = openFilter(list);
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(waitForRows(chooser, {QStringLiteral("全部客户（12）"), QStringLiteral("我负责的客户（5）"),
                                      QStringLiteral("我参与的客户（2）"), QStringLiteral("我下属的客户（4）")}))
        << rowTexts(chooser->tableView()).join(u',').toStdString();
    // Four rows of 44 give 176; a fifth would make it 220.
    EXPECT_EQ(chooser->tableView()->frame(), QRectF(0, 0, 320, 176));
    EXPECT_EQ(ScreenDriver::screenshot(QStringLiteral("crm-scope-filter-salesperson.png")).isEmpty(), false);
}

TEST_F(ScopeFilter, AFailedCountKeepsTheRowsWithoutCounts)
{
    crm.failNext(kCustomerCounts, CrmModel::ScriptedError, QStringLiteral("统计失败"));
    auto* list = openList<ZQCustomerListViewController>(kManager, QStringLiteral("客户"));
    ASSERT_NE(list, nullptr);
    ZQTypeChooseViewController* chooser = openFilter(list);
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(backend.waitForRequest(kCustomerCounts));
    // The alert marks the point where the failure has been handled. Rows read earlier would lack
    // counts simply because no reply was in.
    ASSERT_TRUE(pumpUntil([this] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("统计失败"));
    EXPECT_EQ(rowTexts(chooser->tableView()),
              (QStringList{QStringLiteral("全部客户"), QStringLiteral("我负责的客户"), QStringLiteral("我参与的客户"),
                           QStringLiteral("我下属的客户"), QStringLiteral("按部门查看")}));
    EXPECT_EQ(rowColour(chooser, 0), kTheme);
}

TEST_F(ScopeFilter, DealsAndContactsAskTheirOwnCounts)
{
    struct Case {
        const char* homeRow;
        const char* path;
        QStringList rows;
    };
    // Within a case the five counts all differ, such as 30, 9, 6, 15 and 7 for deals, so two
    // fields mixed up would show in the rows.
    const QList<Case> cases{
        {"生意", CrmModel::kDealCountPath,
         {QStringLiteral("全部生意（30）"), QStringLiteral("我负责的生意（9）"), QStringLiteral("我参与的生意（6）"),
          QStringLiteral("我下属的生意（15）"), QStringLiteral("按部门查看（7）")}},
        {"联系人", CrmModel::kContactCountPath,
         {QStringLiteral("全部联系人（40）"), QStringLiteral("我负责的联系人（11）"),
          QStringLiteral("我参与的联系人（8）"), QStringLiteral("我下属的联系人（21）"),
          QStringLiteral("按部门查看（5）")}},
    };
    signIn(kManager);
    ASSERT_NE(openCrmTab(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.homeRow);
        ASSERT_TRUE(driver.tap(QString::fromUtf8(c.homeRow)));
        ASSERT_TRUE(pumpUntil([this] { return qobject_cast<ZQScopeListViewController*>(crmTop()) != nullptr; }));
        auto* list = qobject_cast<ZQScopeListViewController*>(crmTop());
        ZQTypeChooseViewController* chooser = openFilter(list);
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(backend.waitForRequest(QString::fromLatin1(c.path)));
        EXPECT_TRUE(waitForRows(chooser, c.rows)) << rowTexts(chooser->tableView()).join(u',').toStdString();
        // Nothing in this test opens the customer filter, so a request on the customer path would
        // mean that another kind asked by the wrong code.
        EXPECT_TRUE(backend.requestsTo(kCustomerCounts).isEmpty());
        ASSERT_TRUE(driver.back());
        ASSERT_NE(crmTopIs<ZQCrmViewController>(), nullptr);
    }
}

TEST_F(ScopeFilter, BriefingAndDepartmentFiltersAskNothing)
{
    struct Case {
        ScopeMenuKind kind;
        QStringList rows;
        QRectF shownFrame;
    };
    // These kinds have fixed rows without counts. The heights follow from 44 a row: 3 rows give
    // 132 and 2 give 88.
    const QList<Case> cases{
        {ScopeMenuKind::Briefings,
         {QStringLiteral("我的简报"), QStringLiteral("提交给我的简报"), QStringLiteral("按人员查看")},
         QRectF(0, 0, 320, 132)},
        {ScopeMenuKind::Departments, {QStringLiteral("我的部门"), QStringLiteral("兄弟部门")}, QRectF(0, 0, 320, 88)},
    };
    signIn(kManager);
    ASSERT_NE(openCrmTab(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // What the tab and the previous list asked has been answered.
        ASSERT_TRUE(waitIdle());
        // Cleared once nothing is under way; otherwise a late request of the sign-in or of the
        // previous list would be blamed on this filter.
        backend.clearLog();
        TestScopeList* list = pushTestList(c.kind);
        ASSERT_NE(list, nullptr);
        ZQTypeChooseViewController* chooser = openFilter(list);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(rowTexts(chooser->tableView()), c.rows);
        EXPECT_EQ(chooser->tableView()->frame(), c.shownFrame);
        // Whatever the list and the filter asked has arrived and been answered.
        ASSERT_TRUE(waitIdle());
        EXPECT_TRUE(requestsBesideMessenger().isEmpty());
        crmNavigation()->popViewController(false);
    }
}

// The drop-down of each kind gets its own code (which it asks the counts by)
// and the noun of its rows.
TEST_F(ScopeFilter, EachKindReachesTheDropDownAsItsOwnCodeAndNoun)
{
    const struct {
        ScopeMenuKind kind;
        quint64 code;
        const char* firstRow;
    } cases[] = {{ScopeMenuKind::Customers, 0, "全部客户"},
                 {ScopeMenuKind::Deals, 1, "全部生意"},
                 {ScopeMenuKind::Contacts, 2, "全部联系人"},
                 {ScopeMenuKind::Briefings, 3, "我的简报"},
                 {ScopeMenuKind::Departments, 4, "我的部门"}};
    signIn(kManager);
    ASSERT_NE(openCrmTab(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(waitIdle());
        TestScopeList* list = pushTestList(c.kind);
        ASSERT_NE(list, nullptr);
        ZQTypeChooseViewController* chooser = openFilter(list);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->objType, c.code);
        // Only the beginning is compared, because the first three kinds may already carry a count:
        // 全部客户 and 全部客户（12） both pass.
        EXPECT_TRUE(rowTexts(chooser->tableView()).value(0).startsWith(QString::fromUtf8(c.firstRow)))
            << rowTexts(chooser->tableView()).join(u',').toStdString();
        ASSERT_TRUE(waitIdle());
        crmNavigation()->popViewController(false);
    }
}

// Each tap starts a reset of its own. On the manual clock row 0 is tapped at 0 and row 1 at 0.6;
// at 1.0 row 0 turns black while row 1 stays marked, and at 1.6 row 1 follows. A single timer
// restarted by the second tap would leave row 0 marked at 1.0.
TEST_F(ScopeFilter, TwoQuickTapsEachResetOneSecondAfterTheirOwn)
{
    signIn(kManager);
    ASSERT_NE(openCrmTab(), nullptr);
    TestScopeList* list = pushTestList(ScopeMenuKind::Briefings, true);
    ASSERT_NE(list, nullptr);
    ZQTypeChooseViewController* chooser = openFilter(list);
    ASSERT_NE(chooser, nullptr);
    ManualTimerClock clock;
    UITableView* table = chooser->tableView();
    // The filter stays open for the test: the table is put back after each slide-up.
    const auto tapRow = [&](int row) {
        // A tap moves the table up even when the list does not close the filter; without this the
        // next cell would be out of a tap's reach.
        table->setCenter(QPointF(160, chooser->shownCentreY()));
        return driver.tap(cell(table, row));
    };
    ASSERT_TRUE(tapRow(0));
    EXPECT_EQ(rowColour(chooser, 0), kTheme);
    clock.advance(0.6);
    ASSERT_TRUE(tapRow(1));
    EXPECT_EQ(rowColour(chooser, 1), kTheme);
    clock.advance(0.4);
    EXPECT_EQ(rowColour(chooser, 0), Style::blackColor());
    EXPECT_EQ(rowColour(chooser, 1), kTheme);
    clock.advance(0.6);
    EXPECT_EQ(rowColour(chooser, 1), Style::blackColor());
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
    EXPECT_EQ(list->calls.size(), 2);
}

TEST_F(ScopeFilter, ThePullDownAsksNothingAndEndsAfterASecond)
{
    auto* list = openList<ZQCustomerListViewController>(kManager, QStringLiteral("客户"));
    ASSERT_NE(list, nullptr);
    ZQTypeChooseViewController* chooser = openFilter(list);
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return rowTexts(chooser->tableView()).value(0) == QStringLiteral("全部客户（12）"); }));
    // The rows are kept for comparison once the counts are in. The clock and the cleared log come
    // after that, so the request made by the opening itself is not counted.
    const QStringList rows = rowTexts(chooser->tableView());
    ManualTimerClock clock;
    backend.clearLog();
    RefreshHeader* header = chooser->tableView()->refreshHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->lastUpdatedTimeLabel()->isHidden());
    header->beginRefreshing();
    // The timer need not start at once with beginRefreshing(), so time is moved only when one is
    // pending. The two steps then add up to 1.1, just past the second.
    ASSERT_TRUE(pumpUntil([&] { return clock.pendingCount() > 0; }));
    EXPECT_TRUE(header->isRefreshing());
    clock.advance(0.9);
    EXPECT_TRUE(header->isRefreshing());
    clock.advance(0.2);
    EXPECT_FALSE(header->isRefreshing());
    pump(100);
    EXPECT_TRUE(requestsBesideMessenger().isEmpty());
    EXPECT_EQ(rowTexts(chooser->tableView()), rows);
}

// Two things are left running as the list closes, a refresh timer and an unanswered count call.
// Neither may keep the filter or the list alive, and neither may act once both are gone.
TEST_F(ScopeFilter, ClosingTheListWithTheFilterOpenLeavesNoTimerAndDropsTheCount)
{
    // The count is held until the list has closed.
    FakeHold* counts = backend.hold(kCustomerCounts);
    auto* list = openList<ZQCustomerListViewController>(kManager, QStringLiteral("客户"));
    ASSERT_NE(list, nullptr);
    ManualTimerClock clock;
    ZQTypeChooseViewController* chooser = openFilter(list);
    ASSERT_NE(chooser, nullptr);
    chooser->tableView()->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(pumpUntil([&] { return clock.pendingCount() > 0; }));
    QPointer<ZQTypeChooseViewController> guarded(chooser);
    QPointer<ZQCustomerListViewController> guardedList(list);
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(pumpUntil([&] { return !guarded && !guardedList; }));
    EXPECT_EQ(clock.pendingCount(), 0);
    // The late count reaches nobody.
    ASSERT_TRUE(counts->waitHeld());
    counts->release();
    ASSERT_TRUE(waitIdle());
    EXPECT_NE(crmTopIs<ZQCrmViewController>(), nullptr);
}

TEST_F(ScopeFilter, PickingAScopeRetitlesTheListAndReopeningMakesAFreshFilter)
{
    auto* list = openList<ZQCustomerListViewController>(kManager, QStringLiteral("客户"));
    ASSERT_NE(list, nullptr);
    ZQTypeChooseViewController* chooser = openFilter(list);
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return rowTexts(chooser->tableView()).value(1) == QStringLiteral("我负责的客户（5）"); }));
    ASSERT_TRUE(driver.tap(QStringLiteral("我负责的客户（5）")));
    // The count belongs to the row alone: 我负责的客户（5） in the menu becomes 我负责的客户 in the title, and
    // the scope goes from 7 to 1.
    EXPECT_EQ(list->titleButton()->currentTitle(), QStringLiteral("我负责的客户"));
    EXPECT_FALSE(list->titleButton()->isSelected());
    EXPECT_FALSE(list->isTypeChooseOpen());
    EXPECT_EQ(list->scope, QStringLiteral("1"));

    // The next opening replaces the filter, marking the new scope.
    QPointer<ZQTypeChooseViewController> first(chooser);
    chooser = openFilter(list);
    ASSERT_NE(chooser, nullptr);
    EXPECT_NE(chooser, first.data());
    pumpUntil([&] { return !first; });
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(chooser->currentType, QStringLiteral("我负责的客户"));
    // The new filter asks for its counts again, so the row's text has to be waited for before it
    // can be tapped by that text.
    ASSERT_TRUE(pumpUntil([&] { return rowTexts(chooser->tableView()).value(1) == QStringLiteral("我负责的客户（5）"); }));
    EXPECT_EQ(rowColour(chooser, 1), kTheme);
    EXPECT_EQ(rowColour(chooser, 0), Style::blackColor());

    // The scope shown again only closes the filter.
    ASSERT_TRUE(driver.tap(QStringLiteral("我负责的客户（5）")));
    EXPECT_FALSE(list->isTypeChooseOpen());
    EXPECT_EQ(list->scope, QStringLiteral("1"));
    EXPECT_EQ(list->titleButton()->currentTitle(), QStringLiteral("我负责的客户"));

    // The title button toggles the filter.
    ASSERT_TRUE(driver.tap(list->titleButton()));
    EXPECT_TRUE(list->isTypeChooseOpen());
    ASSERT_TRUE(driver.tap(list->titleButton()));
    EXPECT_FALSE(list->isTypeChooseOpen());
}

} // namespace
