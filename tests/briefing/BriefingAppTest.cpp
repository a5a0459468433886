/*
 * Drives the whole client to the briefing screens and gives tests short ways to read what they
 * show. The date is pinned before a test starts and released after the client is torn down.
 * Navigation goes by taps from the work tab to the feed and on to the editor, each step waiting
 * for the screen it expects and returning null when that fails. Request helpers read the fake back
 * end's record of calls, so a test can compare what was sent with what is on screen.
 */
#include "BriefingAppTest.h"

#include "briefing/BriefingListController.h"
#include "briefing/BriefingPeriod.h"
#include "briefing/CreateBriefingViewController.h"
#include "briefing/ZQTheBriefingCell.h"
#include "composition/ZQMainViewController.h"
#include "kits/timeline/WFReplyBody.h"
#include "records/WXClickModel.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQCustomerModel.h"
#include "ui/UINavigationController.h"
#include "ui/UITabBar.h"
#include "ui/UITableView.h"

const QString BriefingAppTest::kToday = QStringLiteral("2026-12-15");

namespace {

constexpr int kWorkTab = 3;

} // namespace

void BriefingAppTest::SetUp()
{
    CrmAppTest::SetUp();
    BriefingPeriod::setClockForTesting([] { return QDateTime(QDate(2026, 12, 15), QTime(9, 0)); });
    // The avatar checks are held statically by the cell class, so they would carry over from one
    // test to the next.
    ZQTheBriefingCell::forgetAvatarChecksForTesting();
}

void BriefingAppTest::TearDown()
{
    CrmAppTest::TearDown();
    BriefingPeriod::setClockForTesting(nullptr);
}

CrmModel::Briefing BriefingAppTest::briefingBy(const QString& id, const QString& phone)
{
    // Takes the first numbered sample briefing for the user and replaces only its ID, so briefings
    // made here share their sample texts, such as "简报01的计划".
    CrmModel::Briefing b = CrmModel::numberedBriefings(1, kToday, idOf(phone), platform.user(phone).name).first();
    b.record.insert(QStringLiteral("ID"), id);
    return b;
}

UINavigationController* BriefingAppTest::workNavigation() const
{
    ZQMainViewController* main = mainScreen();
    // value() yields null when there is no such tab, and the cast passes that null on.
    return main ? qobject_cast<UINavigationController*>(main->viewControllers().value(kWorkTab)) : nullptr;
}

UIViewController* BriefingAppTest::workTop() const
{
    UINavigationController* navigation = workNavigation();
    return navigation ? navigation->topViewController() : nullptr;
}

BriefingListController* BriefingAppTest::openFeed(const QString& phone)
{
    // `phone` matters only when nobody is signed in; with a main screen already up, the current
    // user stays.
    if (!mainScreen())
        signIn(phone);
    ZQMainViewController* main = mainScreen();
    if (!main || !driver.tap(main->tabBar()->itemViews().value(kWorkTab)))
        return nullptr;
    if (!pumpUntil([this] { return driver.findByText(QStringLiteral("简报")) != nullptr; }))
        return nullptr;
    if (!driver.tap(driver.findByText(QStringLiteral("简报"))))
        return nullptr;
    return workTopIs<BriefingListController>();
}

CreateBriefingViewController* BriefingAppTest::openNewBriefing(BriefingListController* feed, int kind,
                                                              bool waitForFigures)
{
    static const QStringList menu{"发日报", "发周报", "发月报", "发年报"};
    if (!feed || !driver.tapTag(BriefingListController::kCreateItemTag))
        return nullptr;
    // The menu is answered by its button text, so `kind` is an index into `menu`: 1 picks "发周报".
    if (!pumpUntil([&] { return driver.topAlert() != nullptr; }) || !driver.answerAlert(menu.at(kind)))
        return nullptr;
    auto* editor = workTopIs<CreateBriefingViewController>();
    // The figures' wait panel holds the screen until their reply.
    if (waitForFigures)
        pumpUntil([&] { return driver.toastText() != QStringLiteral("加载中..."); });
    return editor;
}

bool BriefingAppTest::waitForRows(BriefingListController* feed, int rows)
{
    return pumpUntil([&] { return feed->iTableView()->numberOfRowsInSection(0) == rows; });
}

std::optional<QJsonObject> BriefingAppTest::nthFeedParam(int n)
{
    const std::optional<RecordedRequest> request =
        backend.waitForRequest(QString::fromLatin1(CrmModel::kBriefingListPath), EventPump::kBoundMs, n);
    return request ? std::optional<QJsonObject>(CrmModel::paramOf(*request)) : std::nullopt;
}

int BriefingAppTest::feedRequests() const
{
    return int(backend.requestsTo(QString::fromLatin1(CrmModel::kBriefingListPath)).size());
}

ZQTheBriefingCell* BriefingAppTest::card(BriefingListController* feed, int row)
{
    UITableView* table = feed->iTableView();
    // The table has a cell only for rows in view, so the row is scrolled there first, without
    // animation, to be in place for the lookup.
    table->scrollToRowAtIndexPath(IndexPath(0, row), UITableView::ScrollPosition::Top, false);
    return qobject_cast<ZQTheBriefingCell*>(table->cellForRowAtIndexPath(IndexPath(0, row)));
}

// Keeps the list's order. An entry of none of the four types is skipped, so the result can be
// shorter than the list.
QStringList BriefingAppTest::ids(const ListPtr& list)
{
    QStringList out;
    for (const QVariant& v : *list) {
        const RecordPtr r = variantRecord(v);
        if (auto item = recordCast<WXClickModel>(r))
            out.append(item->ID());
        else if (auto p = recordCast<ZQPersonModel>(r))
            out.append(p->ID());
        else if (auto body = recordCast<WFReplyBody>(r))
            out.append(body->messageID());
        else if (auto comment = recordCast<ZQCommentModel>(r))
            out.append(comment->ID());
    }
    return out;
}
