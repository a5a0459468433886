// The briefing editor in the whole client against the fake back end, the
// area's clock on 5 March 2016: its two steps, the visible range, the period
// and its figures, publishing and the return; and the option bar on its own.
#include "BriefingAppTest.h"
#include "ManualTimerClock.h"
#include "PickerStrip.h"
#include "ScreenDriverPickers.h"
#include "briefing/BriefingListController.h"
#include "briefing/BriefingPeriod.h"
#include "briefing/BriefingRefreshButton.h"
#include "briefing/CreateBriefingViewController.h"
#include "briefing/CustomDatePickerView.h"
#include "briefing/OptionLimitView.h"
#include "briefing/UIPopupOverlayView.h"
#include "briefing/UIPopupView.h"
#include "briefing/ZQBriefingDetailViewController.h"
#include "briefing/ZQBriefingListResultModel.h"
#include "foundation/NotificationCenter.h"
#include "kits/briefingviews/BriefingView.h"
#include "pickers/ZQCompanyContactListController.h"
#include "records/ZQBaseModel.h"
#include "records/ZQBriefingListRequestModel.h"
#include "records/ZQCustomerModel.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"
#include "ui/UITextView.h"
#include "ui/UIToolbar.h"

#include <QFontMetricsF>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Drives the editor by taps, typing and navigation, then checks what the screens show against what
// the recorded requests carry. Colleagues, deals, customers and check-ins are put into the model
// first; the editor asks for the figures of its period, and a publish is read back from its save
// request. The fixture's openNew yields a summary step, and toPlan goes on to the plan step with a
// range chosen, since the step button refuses an empty range. Holds on the replies and a
// hand-moved clock fix the order of events wherever a test depends on it. The bar's sizing and
// colour rules are checked at the end without the client around it.
const QString kFiguresPath = QString::fromLatin1(CrmModel::kBriefingDetailPath);
const QString kSavePath = QString::fromLatin1(CrmModel::kBriefingSavePath);
// Three colleagues, filed under the initials A, B and C.
const QString kA = QStringLiteral("安一");
const QString kB = QStringLiteral("白二");
const QString kC = QStringLiteral("陈三");

// The shape of one ScopeUser entry in a stored briefing, for the tests that seed a briefing with
// its readers.
QJsonObject person(const QString& id, const QString& name)
{
    return QJsonObject{{"ID", id}, {"Name", name}};
}

// The work the figures are counted from: a deal `owner` won on `day`.
CrmModel::Deal wonDeal(const QString& id, const QString& owner, const QString& day, const QString& amount)
{
    CrmModel::Deal deal;
    deal.id = id;
    deal.name = QStringLiteral("生意") + id;
    deal.stage = QStringLiteral("5");
    // Found in December 2015, outside each period asked for with deals in these tests, so the
    // discovery date can't place the deal in one of them; the end date is what varies.
    deal.discoverDate = QStringLiteral("2015-12-01");
    deal.amount = amount;
    deal.ownerId = owner;
    deal.endDate = day;
    return deal;
}

// `count` customers `owner` made on `day`, their IDs starting with `prefix`.
QList<CrmModel::Customer> customersMade(const QString& prefix, const QString& owner, const QString& day, int count)
{
    // IDs count from 1: prefix "m" and count 3 give m1, m2 and m3. Two lists in one test need
    // different prefixes to keep their IDs apart.
    QList<CrmModel::Customer> customers;
    for (int i = 1; i <= count; ++i)
        customers.append({.id = prefix + QString::number(i), .name = QStringLiteral("客户") + prefix + QString::number(i),
                          .created = day, .ownerId = owner});
    return customers;
}

// `count` check-ins on `day`, each at a customer of its own when `atCustomers`.
QList<QJsonObject> checkIns(const QString& day, int count, bool atCustomers)
{
    // The IDs t1, t2 and so on depend on the index alone, so lists from two calls would share
    // them.
    QList<QJsonObject> traces;
    for (int i = 1; i <= count; ++i) {
        QJsonObject trace{{"ID", QStringLiteral("t%1").arg(i)}, {"Time", QJsonObject{{"Date", day}}}};
        // The customer decides which figure a check-in counts towards: seven without one show as
        // the third figure of row 4, eight with one as the second figure of row 1.
        if (atCustomers)
            trace.insert("AccountID", QStringLiteral("k%1").arg(i));
        traces.append(trace);
    }
    return traces;
}

// Adds a fixed date and three colleagues to the client fixture, with helpers that walk the editor
// as a user would. GoogleTest builds a new instance for each test, so the feed pointer starts null
// each time.
class BriefingEditor : public BriefingAppTest {
protected:
    void SetUp() override
    {
        BriefingAppTest::SetUp();
        // A Saturday whose week runs from Monday 29 February to Sunday 6 March. The week's key
        // therefore lies in another month than the day, which a mix-up of week and month would
        // reveal.
        BriefingPeriod::setClockForTesting([] { return QDateTime(QDate(2016, 3, 5), QTime(9, 0)); });
        QList<CrmModel::Colleague> colleagues;
        // The IDs matter as much as the names: a save sends u41 and u42 as its ScopeUser, while
        // the range button shows the names.
        for (const auto& [id, name] : QList<QPair<QString, QString>>{{"u41", kA}, {"u42", kB}, {"u43", kC}}) {
            CrmModel::Colleague c;
            c.id = id;
            c.name = name;
            colleagues.append(c);
        }
        crm.setColleagues(colleagues);
    }

    // The feed's create menu, kind 0 to 3; the summary step once it shows.
    CreateBriefingViewController* openNew(int kind, bool waitForFigures = true)
    {
        // The feed is opened once and reused, so a test can start several briefings in a row as
        // long as it returns to the feed in between. It belongs to the manager, who is therefore
        // the author, and whose own work is what the figures tests seed.
        if (!feed)
            feed = openFeed(kManager);
        // Inside this method the parameter hides the fixture's waitForFigures(int). The test that
        // holds back the figures reply passes false, because it looks at the rows before any
        // reply.
        return openNewBriefing(feed, kind, waitForFigures);
    }
    // The n-th figures request's param (1-based), of those with `objID` "".
    QList<QJsonObject> figuresParams() const
    {
        // Rebuilt from the recorded requests at each call. The list itself counts from zero, so
        // at(1) is the second request.
        QList<QJsonObject> out;
        for (const RecordedRequest& r : backend.requestsTo(kFiguresPath)) {
            const QJsonObject p = CrmModel::paramOf(r);
            // Requests about a stored briefing name it in objID and share this path; leaving them
            // out keeps the count to new briefings. A param without objID reads as an empty string
            // and is counted too.
            if (p.value("objID").toString().isEmpty())
                out.append(p);
        }
        return out;
    }
    bool waitForFigures(int count)
    {
        // The count runs from the start of the test, not from this call, so the second request is
        // awaited with 2. It returns once the request is recorded, which is before the rows are
        // filled; a test that reads rows waits for them separately.
        return pumpUntil([&] { return figuresParams().size() >= count; });
    }
    int saves() const { return int(backend.requestsTo(kSavePath).size()); }
    QJsonObject lastSaved() const
    {
        // Needs a recorded save, since last() must not be called on an empty list. Callers first
        // wait for the request itself or for something that can only follow it, such as the notice
        // or the return to the feed.
        return CrmModel::paramOf(backend.requestsTo(kSavePath).last()).value("data").toObject();
    }
    static QString shownFigure(CreateBriefingViewController* editor, int row)
    {
        // An unused place leaves nothing between its bars: "9.00|0||" is a row of two figures,
        // "--|--|--|--" a row of four still waiting. The row must lie within 0 to 4 for the table
        // these tests look at.
        const auto& r = *editor->briefingView()->dataList.at(row);
        return QStringList({r.number1, r.number2, r.number3, r.number4}).join(QLatin1Char('|'));
    }
    // Taps the range button, ticks `names` and confirms.
    bool chooseRange(CreateBriefingViewController* editor, const QStringList& names)
    {
        // The picker opens with the present range ticked and a tap toggles, so the names are
        // changes rather than the whole range. With A already chosen, passing B gives A and B;
        // passing A would take A out.
        if (!driver.tap(editor->optionLimitView()->limitButton()))
            return false;
        auto* picker = workTopIs<ZQCompanyContactListController>();
        // The names have to be on screen before the first tap, or the tap would find nothing. A
        // stands for the whole list here.
        if (!picker || !pumpUntil([&] { return driver.findByText(kA) != nullptr; }))
            return false;
        for (const QString& name : names)
            if (!driver.tap(name))
                return false;
        // Waiting for the editor to be on top again means the caller can read the new range or tap
        // the next button straight away.
        return driver.tap(pickerSubmitButton(picker)) && pumpUntil([&] { return workTop() == editor; });
    }
    // From a new summary step with A and B chosen to its plan step.
    CreateBriefingViewController* toPlan(int kind, const QString& summary = QString())
    {
        CreateBriefingViewController* editor = openNew(kind);
        // A range has to be chosen here, since the step button answers an empty one with a toast
        // and stays on the summary step.
        if (!editor || !chooseRange(editor, {kA, kB}))
            return nullptr;
        // An empty summary types nothing, so the text view is left as it was opened.
        if (!summary.isEmpty() && !driver.type(editor->textView(), summary))
            return nullptr;
        if (!driver.tap(QStringLiteral("下一步")))
            return nullptr;
        pumpUntil([&] { return workTop() != editor; });
        // Both steps are the same class, so the cast can't tell them apart; what marks the plan
        // step is that it is no longer the screen opened above.
        return qobject_cast<CreateBriefingViewController*>(workTop());
    }

    // Set by openNew, or by a test that opens the feed itself after seeding briefings. The fixture
    // never deletes it, and the test that takes the feed off the stack sets this to null.
    BriefingListController* feed = nullptr;
};

// --- Titles, items and the text --------------------------------------------------------

TEST_F(BriefingEditor, TitlesFollowKindAndStep)
{
    const QStringList summaries{"今日总结", "本周总结", "本月总结", "今年总结"};
    const QStringList plans{"明日计划", "下周计划", "下月计划", "明年计划"};
    for (int kind = 0; kind < 4; ++kind) {
        // Step 0 is the summary of the running period and step 1 the plan for the one after it, so
        // kind 1 pairs this week's summary with next week's plan.
        EXPECT_EQ(CreateBriefingViewController::titleOf(kind, 0), summaries.at(kind));
        EXPECT_EQ(CreateBriefingViewController::titleOf(kind, 1), plans.at(kind));
    }
    // Kind 5 is outside 0 to 3 and gets an empty title rather than a neighbour's. This screen is
    // never pushed, so the test has to own it; the pushed ones are left to the navigation.
    std::unique_ptr<CreateBriefingViewController> other(CreateBriefingViewController::initWithType(5, 1));
    EXPECT_EQ(other->title(), QString());
}

TEST_F(BriefingEditor, BothStepsShowTheirItemsBackgroundAndPlaceholder)
{
    auto* editor = openNew(0);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title(), QStringLiteral("今日总结"));
    EXPECT_NE(driver.findControlByText(QStringLiteral("取消")), nullptr);
    EXPECT_NE(driver.findControlByText(QStringLiteral("下一步")), nullptr);
    EXPECT_EQ(driver.findByText(QStringLiteral("下一步")) != nullptr, true);
    EXPECT_EQ(editor->view()->backgroundColor(), Style::colorFromHex(QStringLiteral("f7f7f7")));
    ASSERT_NE(editor->placeholderLabel(), nullptr);
    // The placeholder is a label of its own: it shows while the text view's text is still empty,
    // so its words can't end up in a briefing by themselves.
    EXPECT_TRUE(ScreenDriver::isShown(editor->placeholderLabel()));
    EXPECT_EQ(editor->placeholderLabel()->text(), QStringLiteral("写点什么吧"));
    EXPECT_EQ(editor->textView()->text(), QString());
    // The text takes the top 100 points; the figures table starts right below, at y 100.
    EXPECT_EQ(editor->textView()->frame(), QRectF(0, 0, 320, 100));
    ASSERT_TRUE(waitForFigures(1));
    // The request is recorded before its reply is shown, so the rows get some time before the
    // picture is taken.
    pump(300);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-editor-summary.png")).isEmpty());

    ASSERT_TRUE(chooseRange(editor, {kA, kB}));
    ASSERT_TRUE(driver.type(editor->textView(), QStringLiteral("今天拜访了三家客户")));
    EXPECT_FALSE(ScreenDriver::isShown(editor->placeholderLabel()));
    ASSERT_TRUE(driver.tap(QStringLiteral("下一步")));
    ASSERT_TRUE(pumpUntil([&] { return workTop() != editor; }));
    auto* plan = qobject_cast<CreateBriefingViewController*>(workTop());
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->title(), QStringLiteral("明日计划"));
    EXPECT_EQ(plan->contentType(), 1);
    EXPECT_NE(driver.findControlByText(QStringLiteral("上一步")), nullptr);
    EXPECT_NE(driver.findControlByText(QStringLiteral("发布")), nullptr);
    // The plan step has no figures table, so it has nothing to ask figures for.
    EXPECT_EQ(plan->briefingView(), nullptr);
    // The summary travels with the plan step as text, because that is where the publish sends both
    // texts together.
    EXPECT_EQ(plan->briefingSummaryText(), QStringLiteral("今天拜访了三家客户"));
    ASSERT_TRUE(driver.type(plan->textView(), QStringLiteral("明天跟进报价")));
    pump(300);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-editor-plan.png")).isEmpty());
}

// --- Steps -----------------------------------------------------------------------------

TEST_F(BriefingEditor, LengthComesFirstThenTheRange)
{
    auto* editor = openNew(0);
    ASSERT_NE(editor, nullptr);
    // One character over the limit, with no range chosen yet. Both rules are broken, so the toast
    // shows which one is tested first.
    editor->textView()->setText(QString(10001, QLatin1Char('a')));
    ASSERT_TRUE(driver.tap(QStringLiteral("下一步")));
    EXPECT_EQ(driver.toastText(), QStringLiteral("字数不能超过10000"));
    EXPECT_EQ(workTop(), editor);
    // Clears the toast so that the next check can't read the old message.
    driver.dismissToasts();
    // Exactly 10000 characters pass, so the limit is inclusive, and the missing range is now what
    // stops the step.
    editor->textView()->setText(QString(10000, QLatin1Char('a')));
    ASSERT_TRUE(driver.tap(QStringLiteral("下一步")));
    EXPECT_EQ(driver.toastText(), QStringLiteral("请选择可见范围"));
    EXPECT_EQ(workTop(), editor);
    driver.dismissToasts();
    ASSERT_TRUE(chooseRange(editor, {kA}));
    ASSERT_TRUE(driver.tap(QStringLiteral("下一步")));
    ASSERT_TRUE(pumpUntil([&] { return workTop() != editor; }));
    auto* plan = qobject_cast<CreateBriefingViewController*>(workTop());
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->briefingSummaryText().size(), 10000);
    // The plan step applies the same limit when publishing. This character takes three bytes in
    // UTF-8, so the 10000 accepted below would be 30000 bytes: the limit counts characters, not
    // bytes.
    plan->textView()->setText(QString(10001, QChar(0x4e00)));
    ASSERT_TRUE(driver.tap(QStringLiteral("发布")));
    EXPECT_EQ(driver.toastText(), QStringLiteral("字数不能超过10000"));
    // The refusal happens in the editor, before a request is made.
    EXPECT_EQ(saves(), 0);
    driver.dismissToasts();
    plan->textView()->setText(QString(10000, QChar(0x4e00)));
    ASSERT_TRUE(driver.tap(QStringLiteral("发布")));
    ASSERT_TRUE(backend.waitForRequest(kSavePath));
    EXPECT_EQ(lastSaved().value("WorkPlan").toString().size(), 10000);
}

TEST_F(BriefingEditor, EmptyTextsGoAsEmptyAndThePlaceholderWordsAsWritten)
{
    auto* plan = toPlan(0);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->briefingSummaryText(), QString());
    ASSERT_TRUE(driver.tap(QStringLiteral("发布")));
    ASSERT_TRUE(backend.waitForRequest(kSavePath));
    QJsonObject data = lastSaved();
    // The keys are checked first, because a missing key would also read as an empty string below.
    // An empty text must be sent as one, not left out.
    ASSERT_TRUE(data.contains("Intro"));
    ASSERT_TRUE(data.contains("WorkPlan"));
    EXPECT_EQ(data.value("Intro").toString(), QString());
    EXPECT_EQ(data.value("WorkPlan").toString(), QString());
    // A new briefing carries no ID; the edits further down send theirs.
    EXPECT_FALSE(data.contains("ID"));

    // A typed and a carried "写点什么吧" stay text.
    ASSERT_TRUE(pumpUntil([&] { return workTop() == feed; }));
    driver.dismissToasts();
    // The second briefing starts from the same feed, which is why the test waited for the return
    // to it. The words equal the placeholder's, which must not be taken for an empty text.
    auto* again = toPlan(1, QStringLiteral("写点什么吧"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->briefingSummaryText(), QStringLiteral("写点什么吧"));
    ASSERT_TRUE(driver.type(again->textView(), QStringLiteral("写点什么吧")));
    ASSERT_TRUE(driver.tap(QStringLiteral("发布")));
    // Waits for two saves. The first briefing's is already recorded, so waiting for one would
    // return at once with the old data.
    ASSERT_TRUE(backend.waitForRequest(kSavePath, EventPump::kBoundMs, 2));
    data = lastSaved();
    EXPECT_EQ(data.value("Intro").toString(), QStringLiteral("写点什么吧"));
    EXPECT_EQ(data.value("WorkPlan").toString(), QStringLiteral("写点什么吧"));
}

TEST_F(BriefingEditor, BackKeepsThePlanAndNextCarriesTheNewSummary)
{
    auto* plan = toPlan(0, QStringLiteral("总结一"));
    ASSERT_NE(plan, nullptr);
    // The summary step lies directly under the plan step. It is kept here to show that going back
    // reveals the same screen, with its text intact.
    auto* summary = qobject_cast<CreateBriefingViewController*>(workNavigation()->viewControllers().at(
        workNavigation()->viewControllers().size() - 2));
    ASSERT_TRUE(driver.type(plan->textView(), QStringLiteral("计划一")));
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(pumpUntil([&] { return workTop() == summary; }));
    // Going back hands the plan text to the summary step, which keeps it while the plan screen is
    // gone.
    EXPECT_EQ(summary->briefingPlanText(), QStringLiteral("计划一"));
    // Typing adds to the text already there, so the summary becomes the first text followed by
    // this one.
    ASSERT_TRUE(driver.type(summary->textView(), QStringLiteral("，再补一句")));
    ASSERT_TRUE(driver.tap(QStringLiteral("下一步")));
    ASSERT_TRUE(pumpUntil([&] { return workTop() != summary; }));
    auto* second = qobject_cast<CreateBriefingViewController*>(workTop());
    ASSERT_NE(second, nullptr);
    // The plan text kept by the summary step comes back into the plan step, while the summary it
    // carries is the lengthened one. The range, too, is handed over without being chosen again.
    EXPECT_EQ(second->textView()->text(), QStringLiteral("计划一"));
    EXPECT_EQ(second->briefingSummaryText(), QStringLiteral("总结一，再补一句"));
    EXPECT_EQ(second->optionLimitView()->getLimitButtonTitle(), kA + "," + kB);
    // Cancel on the summary step leaves at once.
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(pumpUntil([&] { return workTop() == summary; }));
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(pumpUntil([&] { return workTop() == feed; }));
    // No question is asked before leaving, although both texts have been written.
    EXPECT_EQ(driver.topAlert(), nullptr);
    EXPECT_EQ(saves(), 0);
}

// --- Visible range ---------------------------------------------------------------------

TEST_F(BriefingEditor, TheRangeShowsTheNamesWithoutTheUserAndAnEmptyChoiceIsRefused)
{
    auto* editor = openNew(0);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(driver.type(editor->textView(), QStringLiteral("正在写")));
    // Makes sure that editing is on, so that its end below is the work of opening the picker.
    ASSERT_TRUE(editor->textView()->isEditing());
    EXPECT_EQ(editor->optionLimitView()->getLimitButtonTitle(), QStringLiteral("可见范围"));
    ASSERT_TRUE(driver.tap(editor->optionLimitView()->limitButton()));
    auto* picker = workTopIs<ZQCompanyContactListController>();
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(editor->textView()->isEditing());
    EXPECT_FALSE(picker->isSingleSelect());
    // The author is handed to the picker as someone who can't be picked; the choice is for the
    // others.
    ASSERT_EQ(picker->cannotReSelectUsers().size(), 1);
    EXPECT_EQ(recordCast<ZQContactModel>(picker->cannotReSelectUsers().first())->ID(), idOf(kManager));
    // Leaves without confirming, so the next choice starts from an empty range.
    workNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return workTop() == editor; }));

    ASSERT_TRUE(chooseRange(editor, {kA, kB, kC}));
    EXPECT_EQ(editor->optionLimitView()->getLimitButtonTitle(), kA + "," + kB + "," + kC);
    // The joined names are kept beside the people themselves: the text is for the button, the IDs
    // are what a save sends.
    EXPECT_EQ(editor->selectedOptionLimitPersons(), kA + "," + kB + "," + kC);
    QStringList ids;
    for (const auto& p : editor->arrayOptionLimitPersons())
        ids.append(p->ID());
    EXPECT_EQ(ids, QStringList({"u41", "u42", "u43"}));
    // The picker opens with the range chosen; untick all and confirm.
    ASSERT_TRUE(driver.tap(editor->optionLimitView()->limitButton()));
    // A new picker, not the one from before, so the pointer has to be fetched again. Its three
    // selected users come from the editor.
    picker = workTopIs<ZQCompanyContactListController>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selectedUsers().size(), 3);
    ASSERT_TRUE(pumpUntil([&] { return driver.findByText(kA) != nullptr; }));
    for (const QString& name : {kA, kB, kC})
        ASSERT_TRUE(driver.tap(name));
    // Confirming with nobody ticked is accepted by the picker and empties the range; the button
    // falls back to its first title.
    ASSERT_TRUE(driver.tap(pickerSubmitButton(picker)));
    ASSERT_TRUE(pumpUntil([&] { return workTop() == editor; }));
    EXPECT_EQ(editor->optionLimitView()->getLimitButtonTitle(), QStringLiteral("可见范围"));
    ASSERT_TRUE(driver.tap(QStringLiteral("下一步")));
    // An empty range is refused on leaving the step, not when it is chosen.
    EXPECT_EQ(driver.toastText(), QStringLiteral("请选择可见范围"));
    EXPECT_EQ(workTop(), editor);
}

TEST_F(BriefingEditor, AConfirmationFromADepartmentScreenReturnsToThePickerWithTheChoice)
{
    auto* editor = openNew(0);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(driver.tap(editor->optionLimitView()->limitButton()));
    auto* picker = workTopIs<ZQCompanyContactListController>();
    ASSERT_NE(picker, nullptr);
    // A department screen over the picker hands its confirmation to the same block.
    auto* department = new CreateBriefingViewController(0, 0);
    workNavigation()->pushViewController(department, false);
    ASSERT_TRUE(pumpUntil([&] { return workTop() == department; }));
    auto a = std::make_shared<ZQContactModel>();
    a->setID(QStringLiteral("u41"));
    a->setName(kA);
    // The author is never one of the range, whatever a picker hands back.
    auto me = std::make_shared<ZQContactModel>();
    me->setID(idOf(kManager));
    me->setName(QStringLiteral("我"));
    // Called directly, as a screen above the picker would call it, with the author among the
    // people.
    picker->selectUsersBlock()({me, a});
    // The return goes one screen down to the picker and not through to the editor, so the user can
    // go on choosing.
    ASSERT_TRUE(pumpUntil([&] { return workTop() == picker; }));
    // The picker keeps both people as handed over, while the editor has dropped the author from
    // its range: two here, one there.
    ASSERT_EQ(picker->selectedUsers().size(), 2);
    EXPECT_EQ(editor->optionLimitView()->getLimitButtonTitle(), kA);
    ASSERT_EQ(editor->arrayOptionLimitPersons().size(), 1);
    EXPECT_EQ(editor->arrayOptionLimitPersons().first()->ID(), QStringLiteral("u41"));
}

// --- Period and figures ----------------------------------------------------------------

TEST_F(BriefingEditor, NewBriefingsShowTheirPeriodAndAskItsFigures)
{
    // Labels are for reading and keys for the service. Days and months are unpadded except in the
    // week label, and each key is the first day of its period: the week 2016.02.29-2016.03.06 has
    // the key 2016-02-29.
    const QStringList labels{"2016-3-5", "2016.02.29-2016.03.06", "2016.3", "2016年"};
    const QStringList keys{"2016-03-05", "2016-02-29", "2016-03-01", "2016-01-01"};
    const QStringList kinds{"day", "week", "month", "year"};
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        auto* editor = openNew(kind);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->selectedDateString(), labels.at(kind));
        EXPECT_EQ(editor->optionLimitView()->getDateButtonTitle(), labels.at(kind));
        // The feed and the recorded requests carry over between the rounds, so round 2 expects a
        // third request, found at index 2.
        ASSERT_TRUE(waitForFigures(kind + 1));
        EXPECT_EQ(figuresParams().at(kind),
                  (QJsonObject{{"objID", ""}, {"option", QJsonObject{{"TimeType", kinds.at(kind)},
                                                                     {"TimePeriod", keys.at(kind)}}}}));
        // The create menu belongs to the feed, so the editor has to be left before the next kind
        // can be opened.
        ASSERT_TRUE(driver.back());
        ASSERT_TRUE(pumpUntil([&] { return workTop() == feed; }));
        driver.dismissToasts();
    }
}

TEST_F(BriefingEditor, PeriodKeysAreDatesReadOnlyWithinTheLabel)
{
    // A key is the padded first day of the period: "2016.3" of kind 2 gives 2016-03-01. A month
    // label that is already a date is kept, since an edited briefing shows its stored date. Text
    // that is no date, a label too short for its kind, month 13 and an unknown kind give no key.
    const struct {
        QString label;
        qint64 kind;
        // Optional, so that having no key stays distinct from an empty one; the caller can refuse
        // to publish on it.
        std::optional<QString> key;
    } cases[] = {
        {"2016-3-5", 0, "2016-03-05"},
        {"2016.02.29-2016.03.06", 1, "2016-02-29"},
        {"2016.3", 2, "2016-03-01"},
        {"2016.12", 2, "2016-12-01"},
        {"2016年", 3, "2016-01-01"},
        {"2016-03-01", 2, "2016-03-01"},
        {"abc", 0, std::nullopt},
        {"abcdefghij", 1, std::nullopt},
        {"abcd", 3, std::nullopt},
        {"2016.3", 1, std::nullopt},
        {"2016", 2, std::nullopt},
        {"16", 3, std::nullopt},
        {"2016-3-5", 5, std::nullopt},
        {"2016.13", 2, std::nullopt},
        {"", 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CreateBriefingViewController::formartSelectedDateString(c.label, c.kind), c.key)
            << c.label.toStdString() << " " << c.kind;
}

TEST_F(BriefingEditor, ALabelWithoutAKeyIsNotPublished)
{
    // Labels from the test above that give no key. Here they go through a whole publish, which
    // must stop before a request is made.
    const struct {
        QString label;
        qint64 kind;
    } cases[] = {{"abc", 0}, {"abcdefghij", 1}, {"abcd", 3}, {"2016.3", 1}, {"2016", 2}, {"16", 3}, {"2016-3-5", 5}};
    auto* summary = openNew(0);
    ASSERT_NE(summary, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        // Built by hand at the plan step, because the editor's own controls don't yield such
        // labels.
        auto* plan = new CreateBriefingViewController(c.kind, 1);
        plan->setSelectedDateString(c.label);
        // One reader is set so that a missing range can't be the reason for the refusal; the
        // period is what is left to stop it.
        plan->setArrayOptionLimitPersons({std::make_shared<ZQPersonModel>()});
        workNavigation()->pushViewController(plan, false);
        ASSERT_TRUE(pumpUntil([&] { return workTop() == plan; }));
        plan->publishBrief();
        EXPECT_EQ(driver.toastText(), QStringLiteral("简报周期有误，无法发布"));
        // A refused publish must not leave this set, or the screen would go on ignoring its
        // buttons as it does while a save is out.
        EXPECT_FALSE(plan->isPublishing());
        driver.dismissToasts();
        workNavigation()->popViewController(false);
        ASSERT_TRUE(pumpUntil([&] { return workTop() == summary; }));
    }
    // Gives a request that was wrongly sent time to be recorded before the count is read.
    pump(200);
    EXPECT_EQ(saves(), 0);
}

TEST_F(BriefingEditor, FiguresFillTheTableAndOnlyTheNewestReplyCounts)
{
    // On the 5th the manager wins 1,000.00, makes three customers and checks in
    // seven times; on the 4th he wins 9.00.
    crm.setDeals({wonDeal("w1", idOf(kManager), "2016-03-05", "1000"), wonDeal("w2", idOf(kManager), "2016-03-04", "9")});
    crm.setCustomers(customersMade("m", idOf(kManager), "2016-03-05", 3));
    crm.setTraces(idOf(kManager), checkIns("2016-03-05", 7, false));
    // Set before the editor opens, so that its very first request is already held back.
    FakeHold* figures = backend.hold(kFiguresPath);
    auto* editor = openNew(0, false);
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->briefingView(), nullptr);
    // Right under the 100 points of text, with 10 points left free on either side: 320 - 2 * 10 =
    // 300.
    EXPECT_EQ(editor->briefingView()->frame().topLeft(), QPointF(10, 100));
    EXPECT_EQ(editor->briefingView()->frame().width(), 300);
    // Thirteen "--" before the reply.
    int placeholders = 0;
    // Adds up the waiting marks of the five rows. Row 1 has two and row 2 four; the unused places
    // are empty and add none.
    for (int row = 0; row < 5; ++row)
        placeholders += shownFigure(editor, row).count(QStringLiteral("--"));
    EXPECT_EQ(placeholders, 13);
    ASSERT_TRUE(waitForFigures(1));
    ASSERT_TRUE(figures->waitHeld(1));
    // A newer request for the day before: the late reply of the first is dropped.
    editor->choosePeriod(QStringLiteral("2016-3-4"));
    EXPECT_EQ(editor->optionLimitView()->getDateButtonTitle(), QStringLiteral("2016-3-4"));
    // Both requests are now out unanswered: index 0 asks for the 5th, index 1 for the 4th.
    ASSERT_TRUE(figures->waitHeld(2));
    // Lets the newer one through first, which turns the order of the replies around.
    figures->releaseOne(1);
    ASSERT_TRUE(pumpUntil([&] { return shownFigure(editor, 0) == QStringLiteral("9.00|0||"); }));
    figures->release();
    // The older reply has to arrive before the next line is worth anything; without this wait the
    // check would pass simply because the reply was still on its way.
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(shownFigure(editor, 0), QStringLiteral("9.00|0||"));
    editor->choosePeriod(QStringLiteral("2016-3-5"));
    // Returning to the 5th asks anew rather than showing the dropped reply. The amount gets two
    // decimals and a thousands comma: "1000" is shown as 1,000.00.
    ASSERT_TRUE(pumpUntil([&] { return shownFigure(editor, 0) == QStringLiteral("1,000.00|0||"); }));
    EXPECT_EQ(shownFigure(editor, 1), QStringLiteral("3|0||"));
    // The seven check-ins name no customer, so they appear here and the visits in row 1 stay at 0.
    EXPECT_EQ(shownFigure(editor, 4), QStringLiteral("0|0|7|"));
    EXPECT_EQ(editor->briefingView()->dataList.at(2)->text4, QStringLiteral("输单生意"));
}

TEST_F(BriefingEditor, AFailureKeepsTheRowsAndNeitherThePlanStepNorAnEditAsks)
{
    // Fails one request; a second one, if the plan step sent it, would be answered and counted.
    crm.failNext(kFiguresPath);
    auto* editor = openNew(0);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(waitForFigures(1));
    pump(300);
    // A failed request leaves the waiting marks in place instead of turning them into zeros.
    EXPECT_EQ(shownFigure(editor, 2), QStringLiteral("--|--|--|--"));
    // The request path's own notice comes first and closes itself.
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() == nullptr; }, 5000));
    ASSERT_TRUE(chooseRange(editor, {kA}));
    ASSERT_TRUE(driver.tap(QStringLiteral("下一步")));
    ASSERT_TRUE(pumpUntil([&] { return workTop() != editor; }));
    pump(300);
    // Still the one request from opening the summary step.
    EXPECT_EQ(figuresParams().size(), 1);
}

TEST_F(BriefingEditor, AFailureShowsTheReloadButtonWhichAsksTheSamePeriodAgain)
{
    // The week's eight visits, each at a customer of its own.
    crm.setTraces(idOf(kManager), checkIns("2016-03-02", 8, true));
    crm.failNext(kFiguresPath);
    auto* editor = openNew(1);
    ASSERT_NE(editor, nullptr);
    BriefingRefreshButton* reload = editor->refreshBriefingDataBtn();
    ASSERT_NE(reload, nullptr);
    // Centred on the 320 point screen: (320 - 180) / 2 = 70.
    EXPECT_EQ(reload->frame(), QRectF((320 - 180) / 2.0, 150, 180, 35));
    ASSERT_TRUE(pumpUntil([&] { return reload->isShow(); }));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() == nullptr; }, 5000));
    // The button has to stay for more than a second, so unlike the notice it doesn't go by itself.
    pump(1100);
    EXPECT_TRUE(ScreenDriver::isShown(reload));
    EXPECT_EQ(ScreenDriver::textOf(reload), QStringLiteral("加载失败，重新加载"));
    EXPECT_EQ(shownFigure(editor, 1), QStringLiteral("--|--||"));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-editor-reload.png")).isEmpty());
    ASSERT_TRUE(driver.tap(reload));
    ASSERT_TRUE(waitForFigures(2));
    // The whole param is compared, so both the kind and the key of the retry must match the failed
    // request.
    EXPECT_EQ(figuresParams().at(1), figuresParams().at(0));
    ASSERT_TRUE(pumpUntil([&] { return shownFigure(editor, 1) == QStringLiteral("0|8||"); }));
    // A good reply hides the button again.
    EXPECT_FALSE(reload->isShow());
}

TEST_F(BriefingEditor, ThePopupsDoneChangesThePeriodAndCancelOrATouchOutsideNothing)
{
    // A February deal, which the March figures don't contain; its amount proves that the figures
    // of the chosen month arrived.
    crm.setDeals({wonDeal("w1", idOf(kManager), "2016-02-10", "2000")});
    auto* editor = openNew(2);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(waitForFigures(1));
    const auto openPopup = [&]() -> UIPopupView* {
        if (!driver.tap(editor->optionLimitView()->dateButton()))
            return nullptr;
        // The sheet needs time to come to rest, because its frame is compared and its buttons are
        // tapped by screen position.
        pump(400);
        return editor->popupView();
    };
    // The sheet's cancel and done buttons, left and right on its toolbar.
    const auto toolbarEnd = [&](UIPopupView* popup, bool done) {
        // The buttons are found by where they stand rather than by title: those shown inside the
        // sheet are sorted by x, the leftmost being cancel and the rightmost done. With none found
        // the point is (0, 0), outside the sheet.
        QList<UIView*> buttons = driver.findAll([popup](UIView* v) {
            return qobject_cast<UIButton*>(v) && ScreenDriver::isShown(v) && popup->isAncestorOf(v);
        });
        std::sort(buttons.begin(), buttons.end(), [](UIView* a, UIView* b) {
            return ScreenDriver::screenPointOf(a).x() < ScreenDriver::screenPointOf(b).x();
        });
        return buttons.isEmpty() ? QPointF() : ScreenDriver::screenPointOf(done ? buttons.last() : buttons.first());
    };
    // A touch outside the sheet closes it; nothing changes.
    UIPopupView* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    // Docked to the lower edge of a 568 point screen, so it begins at y 306.
    EXPECT_EQ(popup->frame(), QRectF(0, 568 - 262, 320, 262));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-editor-popup.png")).isEmpty());
    // At y 100, well above the sheet's top edge at 306.
    driver.tapAt(QPointF(160, 100));
    ASSERT_TRUE(pumpUntil([&] { return !ScreenDriver::isShown(popup); }));
    // Cancel: nothing changes either.
    popup = openPopup();
    ASSERT_NE(popup, nullptr);
    // Moving the wheel must not change the period by itself; the cancel that follows drops the new
    // month.
    ASSERT_TRUE(ScreenDriverPickers::pick(driver, QStringLiteral("2016年2月")));
    driver.tapAt(toolbarEnd(popup, false));
    ASSERT_TRUE(pumpUntil([&] { return !ScreenDriver::isShown(popup); }));
    EXPECT_EQ(editor->selectedDateString(), QStringLiteral("2016.3"));
    // Leaves time for a request that should not come, before counting that there is still just
    // one.
    pump(200);
    EXPECT_EQ(figuresParams().size(), 1);
    // Done: the date button at once, the figures on the reply.
    popup = openPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(ScreenDriverPickers::pick(driver, QStringLiteral("2016年2月")));
    driver.tapAt(toolbarEnd(popup, true));
    ASSERT_TRUE(pumpUntil([&] { return !ScreenDriver::isShown(popup); }));
    // The label is read without waiting for the figures: it follows the done button, not the
    // reply.
    EXPECT_EQ(editor->selectedDateString(), QStringLiteral("2016.2"));
    EXPECT_EQ(editor->optionLimitView()->getDateButtonTitle(), QStringLiteral("2016.2"));
    ASSERT_TRUE(waitForFigures(2));
    // Picking a month gives its first day as the key, as it does for a new briefing.
    EXPECT_EQ(figuresParams().at(1).value("option").toObject().value("TimePeriod").toString(),
              QStringLiteral("2016-02-01"));
    ASSERT_TRUE(pumpUntil([&] { return shownFigure(editor, 0) == QStringLiteral("2,000.00|0||"); }));
}

// --- The option bar's rules ------------------------------------------------------------

TEST_F(BriefingEditor, TheOptionBarRestsAboveTheToolbarsPlaceWithItsButtonsByStep)
{
    auto* editor = openNew(0);
    ASSERT_NE(editor, nullptr);
    OptionLimitView* bar = editor->optionLimitView();
    const double bottom = editor->view()->bounds().height();
    // The 44 points below the bar are the toolbar's place and 35 is the bar's own height.
    EXPECT_EQ(bar->frame(), QRectF(0, bottom - 44 - 35, 320, 35));
    EXPECT_TRUE(bar->dateButton()->isEnabled());
    EXPECT_TRUE(bar->limitButton()->isEnabled());
    // Wherever the bar stands while editing, ending it brings the bar back within 0.25 s.
    ASSERT_TRUE(driver.type(editor->textView(), QStringLiteral("一")));
    // Moves the bar away by hand so that the test doesn't depend on a keyboard to do it.
    bar->setFrame(QRectF(0, 100, 320, 35));
    editor->tapAnywhereToDismissKeyboard();
    EXPECT_FALSE(editor->textView()->isEditing());
    pump(300);
    EXPECT_EQ(bar->frame(), QRectF(0, bottom - 44 - 35, 320, 35));
    // A long range is cut at its tail, the period button keeps its width.
    const double dateWidth = bar->dateButton()->frame().width();
    bar->setLimitButtonTitle(QStringLiteral("欧阳明月,司马长风,上官云飞,诸葛青山,慕容雪,东方晓"));
    EXPECT_LE(bar->limitButton()->frame().width(), 145);
    EXPECT_GT(bar->limitButton()->frame().width(), 130);
    // The right edge stays 10 points from the side of the screen, so the button grows and shrinks
    // at its left.
    EXPECT_DOUBLE_EQ(bar->limitButton()->frame().right(), 310);
    EXPECT_DOUBLE_EQ(bar->dateButton()->frame().width(), dateWidth);
    pump(100);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-editor-long-range.png")).isEmpty());
    // Setting the title above changed the button and not the range, which is still empty. Ticking
    // A therefore gives A alone.
    ASSERT_TRUE(chooseRange(editor, {kA}));
    ASSERT_TRUE(driver.tap(QStringLiteral("下一步")));
    ASSERT_TRUE(pumpUntil([&] { return workTop() != editor; }));
    auto* plan = qobject_cast<CreateBriefingViewController*>(workTop());
    ASSERT_NE(plan, nullptr);
    // Period and range are settled on the summary step; the plan step shows them but doesn't let
    // them be changed.
    EXPECT_FALSE(plan->optionLimitView()->dateButton()->isEnabled());
    EXPECT_FALSE(plan->optionLimitView()->limitButton()->isEnabled());
    EXPECT_EQ(plan->optionLimitView()->getLimitButtonTitle(), kA);
    EXPECT_EQ(plan->optionLimitView()->getDateButtonTitle(), QStringLiteral("2016-3-5"));
    // The result is not checked, because what counts is that no picker opens on top.
    driver.tap(plan->optionLimitView()->limitButton());
    pump(100);
    EXPECT_EQ(workTop(), plan);
}

// --- Publishing ------------------------------------------------------------------------

TEST_F(BriefingEditor, APublishSendsTheBriefingPostsAndReturnsToTheFeedASecondLater)
{
    auto* plan = toPlan(2, QStringLiteral("本月总结内容"));
    ASSERT_NE(plan, nullptr);
    ASSERT_TRUE(driver.type(plan->textView(), QStringLiteral("下月计划内容")));
    QList<QVariant> saved;
    QList<QVariant> modified;
    // The observers are registered before the publish so that its notices can't be missed.
    NotificationCenter& center = NotificationCenter::defaultCenter();
    const auto a = center.addObserver(QStringLiteral("saveBriefingNoti"),
                                      [&](const Notification& n) { saved.append(n.object); });
    const auto b = center.addObserver(QStringLiteral("modifyBriefingDetailNoti"),
                                      [&](const Notification& n) { modified.append(n.object); });
    // The return waits on a timer, and this clock moves when the test advances it. It is made
    // before the publish, so the timer starts under it.
    ManualTimerClock clock;
    FakeHold* save = backend.hold(kSavePath);
    ASSERT_TRUE(driver.tap(QStringLiteral("发布")));
    EXPECT_EQ(driver.toastText(), QStringLiteral("发布中..."));
    EXPECT_TRUE(plan->isPublishing());
    ASSERT_TRUE(save->waitHeld());
    // While it is out, a second "发布" and "上一步" do nothing.
    plan->publishBrief();
    plan->clickPrev();
    EXPECT_EQ(workTop(), plan);
    save->release();
    ASSERT_TRUE(pumpUntil([&] { return saved.size() == 1; }));
    EXPECT_EQ(driver.toastText(), QStringLiteral("发布成功"));
    // Still one save, so the second call during the first made no request.
    EXPECT_EQ(saves(), 1);
    const QJsonObject data = lastSaved();
    // Compared as a whole, so an extra key such as an ID would fail as well. The month goes out as
    // its first day and the readers as IDs.
    EXPECT_EQ(data, (QJsonObject{{"TimeType", "month"},
                                 {"TimePeriod", "2016-03-01"},
                                 {"WorkPlan", "下月计划内容"},
                                 {"Intro", "本月总结内容"},
                                 {"ScopeUser", QJsonArray{"u41", "u42"}}}));
    // The notice carries the label and the kind word, which tell a listener the period of the new
    // briefing.
    EXPECT_EQ(saved.first().toList(), QVariantList({QStringLiteral("2016.3"), QStringLiteral("month")}));
    EXPECT_TRUE(modified.isEmpty());
    // Going back stays blocked after the success too, until the delayed return has taken place.
    plan->clickPrev();
    EXPECT_EQ(workTop(), plan);
    // 0.9 s is just short of the second; the 0.2 s below brings it to 1.1 s and past it.
    clock.advance(0.9);
    pump(50);
    EXPECT_EQ(workTop(), plan);
    clock.advance(0.2);
    ASSERT_TRUE(pumpUntil([&] { return workTop() == feed; }));
    // Both steps are gone, the summary as well as the plan, so going back from the feed can't
    // reach them.
    for (UIViewController* screen : workNavigation()->viewControllers())
        EXPECT_EQ(qobject_cast<CreateBriefingViewController*>(screen), nullptr);
    // The feed shows the new briefing.
    ASSERT_TRUE(pumpUntil([&] { return feed->iListArray.size() == 1; }));
    EXPECT_EQ(feed->iListArray.first()->WorkPlan(), QStringLiteral("下月计划内容"));
    EXPECT_EQ(feed->iListArray.first()->Date(), QStringLiteral("2016.3"));
    // The callbacks hold references to the local lists, so they must be removed before the test
    // ends and those lists are gone.
    center.removeObserver(a);
    center.removeObserver(b);
}

TEST_F(BriefingEditor, ARefusalIsToastedAndThePlanStepWorksAgain)
{
    auto* plan = toPlan(0);
    ASSERT_NE(plan, nullptr);
    // Refuses one save with these words; the next one is answered as usual.
    crm.failNext(kSavePath, CrmModel::ScriptedError, QStringLiteral("简报已存在"));
    ASSERT_TRUE(driver.tap(QStringLiteral("发布")));
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("简报已存在"); }));
    // The request path's own notice came first and closes itself.
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    // The refusal appears twice with the same text: as the editor's toast and as the alert.
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("简报已存在"));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() == nullptr; }, 5000));
    // The flag has to fall after a refusal, or the second tap below would be ignored as a repeat.
    EXPECT_FALSE(plan->isPublishing());
    EXPECT_EQ(workTop(), plan);
    driver.dismissToasts();
    ASSERT_TRUE(driver.tap(QStringLiteral("发布")));
    // The refused save is recorded too, so the retry is the second request.
    ASSERT_TRUE(backend.waitForRequest(kSavePath, EventPump::kBoundMs, 2));
    ASSERT_TRUE(pumpUntil([&] { return workTop() == feed; }));
}

TEST_F(BriefingEditor, WithTheOpenerGoneNothingIsPoppedButTheNoticesGo)
{
    auto* plan = toPlan(0);
    ASSERT_NE(plan, nullptr);
    int notices = 0;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    const auto token = center.addObserver(QStringLiteral("saveBriefingNoti"), [&](const Notification&) { ++notices; });
    ManualTimerClock clock;
    // Keeps the publish out long enough for the stack to be changed under it.
    FakeHold* save = backend.hold(kSavePath);
    ASSERT_TRUE(driver.tap(QStringLiteral("发布")));
    ASSERT_TRUE(save->waitHeld());
    // The feed leaves the stack while the publish is out.
    QList<UIViewController*> stack = workNavigation()->viewControllers();
    stack.removeOne(feed);
    // The two editor steps stay and the feed goes, so the screen the editor would return to is no
    // longer on the stack.
    workNavigation()->setViewControllers(stack, false);
    // The feed is not to be used once it has left the stack, and openNew must not reuse it.
    feed = nullptr;
    save->release();
    ASSERT_TRUE(pumpUntil([&] { return notices == 1; }));
    // Past the one second after which a publish returns, so the plan staying on top means that the
    // return was given up.
    clock.advance(1.5);
    pump(200);
    EXPECT_EQ(workTop(), plan);
    center.removeObserver(token);
}

TEST_F(BriefingEditor, AReleasedEditorLeavesNoBarTableOrTextView)
{
    auto* editor = openNew(0);
    ASSERT_NE(editor, nullptr);
    // A QPointer turns null when its object is destroyed, which lets the test look at the views
    // after the editor is gone.
    QPointer<UIView> bar = editor->optionLimitView();
    QPointer<UIView> table = editor->briefingView();
    QPointer<UIView> text = editor->textView();
    // The text view is in use when the editor is left, so the release is tested during editing.
    ASSERT_TRUE(driver.type(editor->textView(), QStringLiteral("一")));
    QPointer<CreateBriefingViewController> gone(editor);
    ASSERT_TRUE(driver.back());
    // Being popped is not enough: the test waits for the editor to be destroyed, and after that
    // its views must be gone as well.
    ASSERT_TRUE(pumpUntil([&] { return !gone; }));
    EXPECT_TRUE(!bar && !table && !text);
}

// --- Editing ---------------------------------------------------------------------------

TEST_F(BriefingEditor, AnEditFromTheDetailShowsItsCountersAndTheDetailTheNewTexts)
{
    CrmModel::Briefing own = briefingBy(QStringLiteral("b9"), kManager);
    // The kind and period are set on the briefing and again in its record under the names the
    // screens read, so the two have to agree.
    own.kind = QStringLiteral("month");
    own.period = QStringLiteral("2016-03-01");
    own.record.insert("SumType", "month");
    own.record.insert("Date", "2016-03-01");
    own.record.insert("CanDel", "1");
    // Twelve customers the manager made that month.
    crm.setCustomers(customersMade("m", idOf(kManager), "2016-03-03", 12));
    own.record.insert("ScopeUser", QJsonArray{person("u41", kA)});
    crm.setBriefings({own});
    feed = openFeed(kManager);
    ASSERT_NE(feed, nullptr);
    // The feed is turned to March's monthly briefings; the seeded one is of that kind, and its row
    // is needed to open the detail.
    feed->briefType = 2;
    feed->selectDate = QStringLiteral("2016.3");
    feed->setButtonStatus(feed->selectDate, 2);
    ASSERT_TRUE(waitForRows(feed, 1));
    feed->didSelectRowAtIndexPath(feed->iTableView(), IndexPath(0, 0));
    auto* detail = workTopIs<ZQBriefingDetailViewController>();
    ASSERT_NE(detail, nullptr);
    pump(400);
    detail->editBrifing(QStringLiteral("b9"), IndexPath(0, 0));
    ASSERT_TRUE(pumpUntil([&] { return workTop() != detail; }));
    auto* editor = qobject_cast<CreateBriefingViewController*>(workTop());
    ASSERT_NE(editor, nullptr);
    // Taken once the editor is open, as a base: the edit must add no figures request to it by the
    // time it is published.
    const int asked = int(figuresParams().size());
    EXPECT_NE(driver.findControlByText(QStringLiteral("取消")), nullptr);
    EXPECT_NE(driver.findControlByText(QStringLiteral("下一步")), nullptr);
    // The period of a stored briefing is fixed, while its readers can still be changed.
    EXPECT_FALSE(editor->optionLimitView()->dateButton()->isEnabled());
    EXPECT_TRUE(editor->optionLimitView()->limitButton()->isEnabled());
    EXPECT_EQ(editor->optionLimitView()->getLimitButtonTitle(), kA);
    // An edit shows the stored date as it stands, not as "2016.3"; the month key accepts a whole
    // date for this reason.
    EXPECT_EQ(editor->optionLimitView()->getDateButtonTitle(), QStringLiteral("2016-03-01"));
    // Counted, the briefing carries every counter: no visit shows as 0.
    EXPECT_EQ(shownFigure(editor, 1), QStringLiteral("12|0||"));
    // A is ticked already, so adding B gives both.
    ASSERT_TRUE(chooseRange(editor, {kB}));
    EXPECT_EQ(editor->optionLimitView()->getLimitButtonTitle(), kA + "," + kB);
    // Typed at the end of the summary already there, which is why the detail later shows the old
    // text followed by this one.
    ASSERT_TRUE(driver.type(editor->textView(), QStringLiteral("，补充")));
    ASSERT_TRUE(driver.tap(QStringLiteral("下一步")));
    ASSERT_TRUE(pumpUntil([&] { return workTop() != editor; }));
    auto* plan = qobject_cast<CreateBriefingViewController*>(workTop());
    ASSERT_NE(plan, nullptr);
    plan->textView()->setText(QStringLiteral("新的计划"));
    QList<QVariantMap> infos;
    const auto token = NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("modifyBriefingDetailNoti"), [&](const Notification& n) { infos.append(n.userInfo); });
    ASSERT_TRUE(driver.tap(QStringLiteral("发布")));
    ASSERT_TRUE(backend.waitForRequest(kSavePath));
    const QJsonObject data = lastSaved();
    EXPECT_EQ(data.value("ID").toString(), QStringLiteral("b9"));
    // The date shown on the button goes out unchanged, so the edit stays on its month.
    EXPECT_EQ(data.value("TimePeriod").toString(), QStringLiteral("2016-03-01"));
    EXPECT_EQ(data.value("ScopeUser").toArray(), QJsonArray({"u41", "u42"}));
    // The return goes to the screen the edit was opened from, here the detail and not the feed.
    ASSERT_TRUE(pumpUntil([&] { return workTop() == detail; }));
    ASSERT_EQ(infos.size(), 1);
    EXPECT_EQ(infos.first().value("ID").toString(), QStringLiteral("b9"));
    // The detail shows the new texts and readers and still has the 12 customers it had before the
    // edit.
    EXPECT_EQ(detail->iBriefingModel->WorkPlan(), QStringLiteral("新的计划"));
    EXPECT_EQ(detail->iBriefingModel->Intro(), QStringLiteral("简报01的总结，补充"));
    EXPECT_EQ(ids(detail->iBriefingModel->ScopeUser()), QStringList({"u41", "u42"}));
    EXPECT_EQ(detail->iBriefingModel->AccountInc(), QStringLiteral("12"));
    EXPECT_EQ(figuresParams().size(), asked);
    NotificationCenter::defaultCenter().removeObserver(token);
    // The stored briefing is the edit.
    EXPECT_EQ(crm.briefings().first().record.value("WorkPlan").toString(), QStringLiteral("新的计划"));
}

TEST_F(BriefingEditor, AnEditFromACardPostsOnlyTheFeedsNoticeAndReturnsToTheFeed)
{
    CrmModel::Briefing own = briefingBy(QStringLiteral("b11"), kManager);
    // The stored period is padded and the Date shown is not; the save below has to turn 2016-3-5
    // back into 2016-03-05.
    own.period = QStringLiteral("2016-03-05");
    own.record.insert("Date", "2016-3-5");
    own.record.insert("CanDel", "1");
    own.record.insert("ScopeUser", QJsonArray{person("u42", kB)});
    crm.setBriefings({own});
    feed = openFeed(kManager);
    ASSERT_NE(feed, nullptr);
    ASSERT_TRUE(waitForRows(feed, 1));
    // Opened from the feed's card with no detail between, so there is no detail to tell about the
    // change.
    feed->editBrifing(QStringLiteral("b11"), IndexPath(0, 0));
    ASSERT_TRUE(pumpUntil([&] { return workTop() != feed; }));
    auto* editor = qobject_cast<CreateBriefingViewController*>(workTop());
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(driver.findControlByText(QStringLiteral("取消")), nullptr);
    EXPECT_NE(driver.findControlByText(QStringLiteral("下一步")), nullptr);
    EXPECT_EQ(editor->optionLimitView()->getLimitButtonTitle(), kB);
    int saved = 0;
    int modified = 0;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    const auto a = center.addObserver(QStringLiteral("saveBriefingNoti"), [&](const Notification&) { ++saved; });
    const auto b = center.addObserver(QStringLiteral("modifyBriefingDetailNoti"), [&](const Notification&) { ++modified; });
    ASSERT_TRUE(driver.tap(QStringLiteral("下一步")));
    ASSERT_TRUE(pumpUntil([&] { return workTop() != editor; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("发布")));
    // Both notices would have been posted by the time the feed is back on top, so a count of 0 for
    // the detail's one is final.
    ASSERT_TRUE(pumpUntil([&] { return workTop() == feed; }));
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(modified, 0);
    EXPECT_EQ(lastSaved().value("ID").toString(), QStringLiteral("b11"));
    EXPECT_EQ(lastSaved().value("TimePeriod").toString(), QStringLiteral("2016-03-05"));
    center.removeObserver(a);
    center.removeObserver(b);
}

TEST_F(BriefingEditor, AnotherUsersBriefingIsRefusedByTheService)
{
    CrmModel::Briefing theirs = briefingBy(QStringLiteral("b10"), kSalesperson);
    crm.setBriefings({theirs});
    feed = openFeed(kManager);
    ASSERT_NE(feed, nullptr);
    // Built by hand with another author's briefing ID, going round the screens so that the service
    // has to make the refusal.
    auto* plan = new CreateBriefingViewController(0, 1);
    plan->setIsEdit(true);
    plan->setBriefingID(QStringLiteral("b10"));
    plan->setSelectedDateString(QStringLiteral("2016-3-5"));
    auto reader = std::make_shared<ZQPersonModel>();
    reader->setID(QStringLiteral("u41"));
    // A range and a readable period are set so that the request gets as far as the service.
    plan->setArrayOptionLimitPersons({reader});
    workNavigation()->pushViewController(plan, false);
    ASSERT_TRUE(pumpUntil([&] { return workTop() == plan; }));
    plan->publishBrief();
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("您没有权限修改该简报"); }));
    // The stored plan keeps its first text: the refused save has changed nothing.
    EXPECT_EQ(crm.briefings().first().record.value("WorkPlan").toString(), QStringLiteral("简报01的计划"));
}

// --- The option bar on its own ---------------------------------------------------------

class OptionBar : public ::testing::Test {
protected:
    ScreenDriver driver;
};

TEST_F(OptionBar, ButtonsAreSizedByTheirTitlesUpToTheLimit)
{
    // Notes which block was called and with what title, in order of the calls.
    QStringList taps;
    OptionLimitView bar(QRectF(0, 0, 320, 35), QString(), QStringLiteral("可见范围"), QStringLiteral("btn_220_h"),
                        QStringLiteral("btn_203_h"), [&](const QString& t) { taps.append("date:" + t); },
                        [&](const QString& t) { taps.append("limit:" + t); });
    // Lays the bar out at once, so that the frames are set before they are read.
    bar.layoutIfNeeded();
    EXPECT_EQ(bar.dateButton()->tag(), 4368);
    EXPECT_EQ(bar.limitButton()->tag(), 4369);
    // An empty title leaves the 46 points around the text. The 4.75 centres 25 points in the space
    // above the line: (34.5 - 25) / 2.
    EXPECT_EQ(bar.dateButton()->frame(), QRectF(10, 4.75, 46, 25));
    EXPECT_EQ(bar.lineView()->frame(), QRectF(0, 34.5, 320, 0.5));
    EXPECT_DOUBLE_EQ(bar.limitButton()->frame().right(), 310);
    // A title wider than 99 points: the button stops at 145 at most (the
    // measure breaks between characters, so a line may end a little short).
    const QString longTitle = QStringLiteral("可见范围可见范围可见范围可见范围可见范围可见范围可见范围");
    bar.setDateButtonTitle(longTitle);
    const double longWidth = bar.dateButton()->frame().width();
    // 99 points of title at most plus the 46 around it make 145.
    EXPECT_LE(longWidth, 145);
    EXPECT_GE(longWidth, 137);
    EXPECT_DOUBLE_EQ(bar.dateButton()->frame().x(), 10);
    const double limitWidth = bar.limitButton()->frame().width();
    bar.setLimitButtonTitle(longTitle);
    // Both buttons follow the same width rule, so the same title gives the same width; the date
    // button keeps its left edge and this one its right.
    EXPECT_DOUBLE_EQ(bar.limitButton()->frame().width(), longWidth);
    EXPECT_DOUBLE_EQ(bar.limitButton()->frame().right(), 310);
    EXPECT_GT(longWidth, limitWidth);
    bar.setLimitButtonTitle(QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(bar.limitButton()->frame().right(), 310);
    EXPECT_LT(bar.limitButton()->frame().width(), limitWidth);
    EXPECT_DOUBLE_EQ(bar.dateButton()->frame().width(), longWidth);
    // The long title is cut at its tail on one line.
    bar.dateButton()->layoutIfNeeded();
    EXPECT_EQ(bar.dateButton()->titleLabel()->numberOfLines(), 1);
    EXPECT_EQ(bar.dateButton()->titleLabel()->lineBreakMode(), NSLineBreakMode::TruncatingTail);
    // The label gets the button's width less the same 46 points, so the title is cut there and
    // doesn't run into the space around it.
    EXPECT_EQ(bar.dateButton()->titleLabel()->frame().width(), longWidth - 46);
    // Checks the sample title itself: wider than one line of 99 points, so it must be cut, yet
    // short enough for three such lines.
    EXPECT_LT(QFontMetricsF(bar.dateButton()->titleLabel()->font()).horizontalAdvance(longTitle), 3 * 99.0 + 1);
    EXPECT_GT(QFontMetricsF(bar.dateButton()->titleLabel()->font()).horizontalAdvance(longTitle), 99);

    // One method serves both buttons and tells them apart by the one handed in. Each block
    // receives the title shown at that moment.
    bar.selectDateButton(bar.limitButton());
    bar.selectDateButton(bar.dateButton());
    EXPECT_EQ(taps, QStringList({"limit:A", "date:" + longTitle}));
}

TEST_F(OptionBar, ADisabledButtonIsGreyAndIgnoresTaps)
{
    OptionLimitView bar(QRectF(0, 0, 320, 35), QStringLiteral("2016-3-5"), QStringLiteral("可见范围"),
                        QStringLiteral("btn_220_h"), QStringLiteral("btn_203_h"), nullptr, nullptr);
    EXPECT_EQ(bar.dateButton()->titleColorForState(UIControl::StateDisabled), Style::colorFromHex(QStringLiteral("898989")));
    EXPECT_EQ(bar.dateButton()->titleColorForState(UIControl::StateNormal), Style::colorFromHex(QStringLiteral("05a57f")));
    EXPECT_FALSE(bar.dateButton()->backgroundImageForState(UIControl::StateDisabled).isNull());
    EXPECT_FALSE(bar.limitButton()->imageForState(UIControl::StateDisabled).isNull());
    // Half of the button's 25 point height, which makes its ends round.
    EXPECT_DOUBLE_EQ(bar.dateButton()->cornerRadius(), 12.5);
    bar.setDateButtonEnabled(false);
    // Disabling changes the colour at once, with no new title or layout.
    EXPECT_EQ(bar.dateButton()->currentTitleColor(), Style::colorFromHex(QStringLiteral("898989")));
    // Unset blocks make a tap do nothing.
    bar.selectDateButton(bar.limitButton());
    // The tap left the other button's title as it was.
    EXPECT_EQ(bar.getDateButtonTitle(), QStringLiteral("2016-3-5"));
    // Measured in the bold 20 point font plus a fixed 21.6 points, and static, so a width can be
    // had before there is a button.
    EXPECT_EQ(DropdownButton::textSizeWidthWithText(QStringLiteral("本月")),
              QFontMetricsF(Style::boldSystemFont(20)).horizontalAdvance(QStringLiteral("本月")) + 21.6);
}

} // namespace
