// The customer life-cycle analysis as a person uses it: pushed over the CRM
// home against the fake back end's analyses.
#include "AnalysisScreenTest.h"
#include "crm/ZQLifeCycleCell.h"
#include "crm/ZQLifecycleViewController.h"
#include "customers/ZQCustomerListViewController.h"
#include "pickers/ZQSDeptContactViewController.h"
#include "records/ZQCustomerParamer.h"
#include "ui/NSAttributedString.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Checks the customer life-cycle analysis: its rows, its scope button, the requests it sends and
// the customer list a row opens. The fixture pushes the screen and waits until its request is
// answered, then tests read rows by position. Data is set on the analyses model before the push,
// or asked for again with getLifeCycleData(). A scope comes in through the picker or is set
// directly on the screen, and from then on goes with the requests and into the customer list. Late
// and failed replies must leave the rows already shown as they are.
const char* const kLifePath = CrmAnalysesModel::kLifeCyclePath;

// Counts and percentages are text, as the screen reads them. The first entry has type "1", count
// "10" and "5%", the eighth type "8", count "17" and "40%". The numbered description shows which
// entry a row got.
QJsonArray lifeEntries(int count)
{
    QJsonArray entries;
    for (int i = 0; i < count; ++i)
        entries.append(QJsonObject{{QStringLiteral("cycleType"), QString::number(i + 1)},
                                   {QStringLiteral("count"), QString::number(10 + i)},
                                   {QStringLiteral("desc"), QStringLiteral("说明%1").arg(i + 1)},
                                   {QStringLiteral("percent"), QStringLiteral("%1%").arg(5 * (i + 1))}});
    return entries;
}

class LifeCycleScreen : public AnalysisScreenTest {
protected:
    // Waits for the request to be sent and for nothing to be in flight, so a test that holds
    // replies back cannot use this and pushes the screen itself. Model data has to be set before
    // the call.
    ZQLifecycleViewController* open()
    {
        screen = push(new ZQLifecycleViewController);
        pumpUntil([this] { return requestCount(kLifePath) >= 1 && HttpExchange::inFlight() == 0; });
        settle();
        return screen;
    }
    // Null for a row without a cell, which can be the case for rows outside the visible part;
    // scroll there first.
    ZQLifeCycleCell* cell(int row) const
    {
        return qobject_cast<ZQLifeCycleCell*>(screen->tableView()->cellForRowAtIndexPath(IndexPath{0, row}));
    }
    int rows() const { return screen->tableView()->numberOfRowsInSection(0); }

    QPointer<ZQLifecycleViewController> screen;
};

// The last two kinds have longer descriptions, so rows 4 and 5 get two lines, yet the row height
// stays at 100 points and the texts must fit into it.
TEST_F(LifeCycleScreen, SixEntriesShowSixRowsOfAHundredPointsWithTwoLineDescriptionsLast)
{
    open();
    EXPECT_EQ(navigation->topViewController()->navigationItem()->title(), QStringLiteral("客户生命周期"));
    ASSERT_EQ(rows(), 6);
    const QStringList names{QStringLiteral("新客户"), QStringLiteral("老客户"), QStringLiteral("忠实客户"),
                            QStringLiteral("重点跟进客户"), QStringLiteral("沉默客户"), QStringLiteral("流失客户")};
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        // The lower rows may have no cell until they are scrolled into view.
        ScreenDriverTables::scrollToRow(screen->tableView(), IndexPath{0, row});
        ZQLifeCycleCell* shown = cell(row);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->frame().height(), 100);
        EXPECT_EQ(shown->accountName()->text(), names.at(row));
        EXPECT_EQ(shown->accountDesc()->numberOfLines(), row >= 4 ? 2 : 1);
        if (row >= 4) {
            // The two lines end before the arrow (the content view stops short
            // of it), are not clipped, and the
            // analysis line sits below them, inside the row.
            const QRectF description = shown->accountDesc()->frame();
            EXPECT_EQ(description.topLeft(), QPointF(95, 38));
            EXPECT_LE(description.right(), shown->contentView()->bounds().width());
            // Asks for the height the text needs at the label's actual width; 1000 just leaves the
            // height free. A label lower than this would cut the second line off.
            const QSizeF lines = shown->accountDesc()->sizeThatFits(QSizeF(description.width(), 1000));
            EXPECT_GE(description.height(), lines.height());
            EXPECT_GT(lines.height(), 30) << "two lines";
            const QRectF analysis = shown->accountAnalysis()->frame();
            EXPECT_GE(analysis.top(), description.bottom());
            EXPECT_LE(analysis.bottom(), 100);
        }
    }
    // The loop ended with row 5 scrolled in. Should the cell be missing, the empty name fails the
    // comparison instead of crashing the test.
    EXPECT_EQ(cell(5) ? cell(5)->imgView()->image().name() : QString(), QStringLiteral("list_img_34_o"));
    EXPECT_EQ(cell(5) ? cell(5)->accountIcon()->image().name() : QString(), QStringLiteral("list_img_34"));
}

TEST_F(LifeCycleScreen, RowsFollowTheEntriesUpToSix)
{
    // One count below the six kinds and one above: four entries give four rows, eight give six and
    // the last two entries are left out.
    for (const int count : {4, 8}) {
        SCOPED_TRACE(count);
        analyses.setLifeCycle(lifeEntries(count));
        open();
        EXPECT_EQ(rows(), qMin(count, 6));
        // Rows go by position: the first row is the first kind whatever the entry says.
        EXPECT_EQ(cell(0)->accountDesc()->text(), QStringLiteral("说明1"));
        // Removes this round's screen, so that the next open() starts from the CRM home with a new
        // one.
        navigation->popToRootViewController(false);
        settle();
    }
}

TEST_F(LifeCycleScreen, TheAnalysisLineColoursOnlyItsTwoValues)
{
    analyses.setLifeCycle(QJsonArray{QJsonObject{{QStringLiteral("count"), QStringLiteral("12")},
                                                 {QStringLiteral("percent"), QStringLiteral("30%")},
                                                 {QStringLiteral("desc"), QStringLiteral("近期")}}});
    open();
    ASSERT_NE(cell(0), nullptr);
    const NSAttributedString line = cell(0)->accountAnalysis()->attributedText();
    EXPECT_EQ(line.string(), QStringLiteral("30% | 12家客户"));
    const QColor green = Style::colorFromHex(QStringLiteral("#05a57f"));
    const QString colour = QString::fromLatin1(kForegroundColorAttributeName);
    for (int i = 0; i < line.length(); ++i) {
        // In "30% | 12家客户" positions 0 to 2 are the share, 3 to 5 the separator, 6 and 7 the
        // count, and the rest is the unit. Comparing "is green" with this flag checks both sides:
        // the values are green and nothing else is.
        const bool value = i < 3 || (i >= 6 && i < 8);
        EXPECT_EQ(line.attribute(colour, i).value<QColor>() == green, value) << i;
        EXPECT_EQ(line.attribute(QString::fromLatin1(kFontAttributeName), i).value<QFont>(), Style::systemFont(14)) << i;
    }
}

TEST_F(LifeCycleScreen, OnlyAManagerGetsTheScopeButton)
{
    struct Case {
        QJsonValue isMaster;
        bool shown;
    };
    // The text "1" and the number 1 both show the button. The text "true" does not, nor does an
    // undefined flag, so the button needs a clear yes.
    const QList<Case> cases{{QStringLiteral("1"), true}, {1, true}, {QStringLiteral("0"), false},
                            {QStringLiteral("true"), false}, {QJsonValue::Undefined, false}};
    for (const Case& c : cases) {
        // Printed as JSON so that the text and the number can be told apart in a failure: ["1"]
        // against [1].
        SCOPED_TRACE(QJsonDocument(QJsonArray{c.isMaster}).toJson(QJsonDocument::Compact).toStdString());
        analyses.setIsMaster(c.isMaster);
        open();
        EXPECT_EQ(rightBarImage(), c.shown ? QStringLiteral("nav_103_n") : QString());
        navigation->popToRootViewController(false);
        settle();
    }
}

// Choosing a scope takes the user back to the screen, puts the scope's name in the title and asks
// for the first page again with the scope's ID and type.
TEST_F(LifeCycleScreen, AScopeChoiceRetitlesAndAsksAgainWithTheScope)
{
    open();
    ASSERT_TRUE(tapRightBarButton());
    auto* picker = qobject_cast<ZQSDeptContactViewController*>(navigation->topViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->deptID(), QStringLiteral("0"));
    auto choice = std::make_shared<ZQFrontPageParamSubModel>();
    choice->setType(QStringLiteral("3"));
    choice->setID(QStringLiteral("21"));
    choice->setName(QStringLiteral("华东销售部"));
    picker->chooseSub(choice);
    const QJsonObject asked = waitForParam(kLifePath, 2);
    EXPECT_EQ(asked.value(QStringLiteral("page")).toString(), QStringLiteral("1"));
    EXPECT_EQ(asked.value(QStringLiteral("sub")).toObject().value(QStringLiteral("ID")).toString(), QStringLiteral("21"));
    EXPECT_EQ(asked.value(QStringLiteral("sub")).toObject().value(QStringLiteral("type")).toString(), QStringLiteral("3"));
    // The picker leaves the stack after the choice; the title is read once the analysis is on top
    // again.
    pumpUntil([this] { return navigation->topViewController() == screen; });
    EXPECT_EQ(screen->navigationItem()->title(), QStringLiteral("华东销售部"));
    settle();
    // The narrowed reply shows (the model halves its counts).
    EXPECT_EQ(cell(0)->accountCount()->text(), QStringLiteral("6"));
}

// Without a choice there must be no scope key at all, not even an empty one; the page is sent as
// text.
TEST_F(LifeCycleScreen, TheFirstRequestCarriesOnlyThePage)
{
    open();
    EXPECT_EQ(waitForParam(kLifePath), QJsonObject({{QStringLiteral("page"), QStringLiteral("1")}}));
}

TEST_F(LifeCycleScreen, AReplyToTheFormerScopeIsDropped)
{
    // The first answer comes late, after the user narrowed the analysis.
    backend.onSequence("POST", QString::fromLatin1(kLifePath),
                       {FakeBackend::crmEnvelope(0, QString(), QJsonObject{{QStringLiteral("list"), lifeEntries(2)},
                                                                           {QStringLiteral("isMaster"), QStringLiteral("1")}}),
                        FakeBackend::crmEnvelope(0, QString(), QJsonObject{{QStringLiteral("list"), lifeEntries(5)},
                                                                           {QStringLiteral("isMaster"), QStringLiteral("1")}})});
    // Both replies are kept back so that the test can choose the order in which they arrive.
    FakeHold* answers = backend.hold(QString::fromLatin1(kLifePath));
    // Pushed by hand because open() waits until nothing is in flight, which cannot happen while
    // the reply is held.
    screen = push(new ZQLifecycleViewController);
    ASSERT_TRUE(answers->waitHeld(1));
    auto choice = std::make_shared<ZQFrontPageParamSubModel>();
    choice->setType(QStringLiteral("1"));
    choice->setID(QStringLiteral("u1"));
    choice->setName(QStringLiteral("张三"));
    // Does without the picker: sets the scope and asks again while the first request is still
    // unanswered.
    screen->setSubModel(choice);
    screen->getLifeCycleData();
    ASSERT_TRUE(answers->waitHeld(2));
    // Positions count from zero, so this lets the second request's reply through first. Its five
    // entries show that it is the newer one.
    answers->releaseOne(1);
    ASSERT_TRUE(pumpUntil([this] { return rows() == 5; }));
    // Now the older reply with two entries arrives. If the screen took it, the rows would drop
    // from five to two.
    answers->release();
    settle();
    EXPECT_EQ(rows(), 5);
    EXPECT_FALSE(progressShowing());
}

// Row 3 is the fourth kind: its cycle type is the position plus one, "4", while the customer type
// is the position itself, 3. The scope is handed on as the same object, not as a copy, hence the
// pointer comparison.
TEST_F(LifeCycleScreen, AKindOpensTheCustomerListOfThatKindWithTheScope)
{
    open();
    auto scope = std::make_shared<ZQFrontPageParamSubModel>();
    scope->setID(QStringLiteral("22"));
    screen->setSubModel(scope);
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, screen->tableView(), IndexPath{0, 3}));
    pumpUntil([this] { return navigation->topViewController() != screen && !navigation->isTransitioning(); });
    auto* list = qobject_cast<ZQCustomerListViewController*>(navigation->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->navigationItem()->title(), QStringLiteral("重点跟进客户"));
    EXPECT_EQ(list->cycleType, QStringLiteral("4"));
    EXPECT_EQ(list->iCustomerType, 3U);
    EXPECT_EQ(list->selectSub.get(), scope.get());
}

TEST_F(LifeCycleScreen, AFailureKeepsTheRowsAndTheScopeButtonAndHidesTheWait)
{
    open();
    ASSERT_EQ(rows(), 6);
    analyses.failNext(QString::fromLatin1(kLifePath), 500, QStringLiteral("服务器忙"));
    screen->getLifeCycleData();
    // The wait indicator is up as soon as the call returns, before the failing reply can be
    // handled.
    EXPECT_TRUE(progressShowing());
    pumpUntil([this] { return requestCount(kLifePath) == 2; });
    settle();
    // The indicator may take a moment to go after the failure, so it is given a bounded time
    // before the check.
    pumpUntil([this] { return !progressShowing(); }, 2000);
    EXPECT_FALSE(progressShowing());
    EXPECT_EQ(rows(), 6);
    EXPECT_EQ(rightBarImage(), QStringLiteral("nav_103_n"));
}

TEST_F(LifeCycleScreen, Screenshot)
{
    open();
    pump(100);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("crm-life-cycle.png")).isEmpty());
}

} // namespace
