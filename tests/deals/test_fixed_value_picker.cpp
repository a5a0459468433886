// The fixed-value picker pushed on the CRM tab of the whole client: the
// rows of each kind, the marked current value, what a tap, a touch and the
// back button hand back.
#include "CrmAppTest.h"
#include "deals/ZQChoiseEntyTypeCell.h"
#include "deals/ZQChoiseEntyTypeViewController.h"
#include "routes/DealRoutes.h"
#include "ui/UIImageView.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

#include <QPointer>
#include <gtest/gtest.h>
#include <optional>

namespace {

using Picker = ZQChoiseEntyTypeViewController;

// What the picker hands to backSelectData: the row's text, its number and its code. The number
// counts from 1 while the table and marked() count from 0, so the row at index 2 is answered as 3.
// The fixture keeps the latest Answer, and the tests compare it whole.
struct Answer {
    QString text;
    int row = 0;
    QString code;
    bool operator==(const Answer& other) const
    {
        return text == other.text && row == other.row && code == other.code;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Answer; without it a failed comparison would print raw bytes.
void PrintTo(const Answer& a, std::ostream* os) { *os << a.text.toStdString() << "," << a.row << "," << a.code.toStdString(); }

// open() pushes a picker over the current screen and closed() waits until that screen is on top
// again, so each open() should be paired with a closed() before the next. In between, the callback
// records what the picker answers.
class FixedValuePicker : public CrmAppTest {
protected:
    Picker* open(quint64 kind, const QString& shown, bool canClicked = true)
    {
        // Signing in happens once per test; later calls find the main screen and go straight to
        // the push.
        if (!mainScreen()) {
            signIn(kManager);
            if (!openCrmTab())
                return nullptr;
        }
        // Taken before the push, as afterwards the top would be the picker itself and closed()
        // would wait for the wrong screen.
        root_ = crmTop();
        auto* picker = new Picker;
        picker->iChoiseEntyType = kind;
        picker->iShowText = shown;
        picker->canClicked = canClicked;
        // The callback overwrites the answer but never clears it, so a test that opens several
        // pickers resets answer_ itself. The counter shows a second call that an equal answer
        // would hide.
        picker->backSelectData = [this](const QString& text, int row, const QString& code) {
            ++answers_;
            answer_ = Answer{text, row, code};
        };
        crmNavigation()->pushViewController(picker, false);
        return pumpUntil([&] { return crmTop() == picker; }) ? picker : nullptr;
    }
    bool closed() { return pumpUntil([&] { return crmTop() == root_; }); }
    // Column 2 of a row holds "1" when it is marked. All marked rows are returned, so a comparison
    // with a one-element list also proves that no old mark stayed behind.
    static QList<int> marked(Picker* picker)
    {
        QList<int> rows;
        for (int i = 0; i < picker->iAllArray().size(); ++i)
            if (picker->iAllArray().at(i).at(2) == QStringLiteral("1"))
                rows.append(i);
        return rows;
    }
    static ZQChoiseEntyTypeCell* row(Picker* picker, int r)
    {
        return qobject_cast<ZQChoiseEntyTypeCell*>(cell(picker->tableView(), r));
    }

    // A QPointer turns null if the screen is deleted, so closed() never compares with a dangling
    // address.
    QPointer<UIViewController> root_;
    // Empty means that the picker has not answered, which differs from an answer with empty text.
    std::optional<Answer> answer_;
    int answers_ = 0;
};

TEST_F(FixedValuePicker, EachKindHasItsTitleTextsAndCodes)
{
    struct Case {
        quint64 kind;
        QString title;
        int rows;
        QString last;
        QString lastCode;
    };
    const QList<Case> cases{
        {0, QStringLiteral("生意来源"), 10, QStringLiteral("其他广告"), QStringLiteral("1001")},
        {1, QStringLiteral("角色关系"), 8, QStringLiteral("影响意见人"), QStringLiteral("1001")},
        {2, QStringLiteral("亲密程度"), 5, QStringLiteral("密友关系"), QStringLiteral("1001")},
        {3, QStringLiteral("客户级别"), 5, QStringLiteral("VIP客户"), QStringLiteral("5")},
        {4, QString(), 0, QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Picker* picker = open(c.kind, QString());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->title(), c.title);
        EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), c.rows);
        // The kind 4 has no rows, and last() needs a list that is not empty.
        if (c.rows > 0) {
            EXPECT_EQ(picker->iAllArray().last().at(1), c.last);
            EXPECT_EQ(picker->iAllArray().last().at(3), c.lastCode);
        }
        EXPECT_TRUE(marked(picker).isEmpty());
        // With nothing marked, selectNum() equals the row count, one past the last index: 10 for
        // kind 0, whose rows are 0 to 9, and 0 for kind 4.
        EXPECT_EQ(picker->selectNum(), c.rows);
        crmNavigation()->popViewController(false);
        ASSERT_TRUE(closed());
    }
}

// The route opens the picker of each kind it names, with that kind's title.
TEST_F(FixedValuePicker, TheRouteOpensThePickerOfTheKindItNames)
{
    using Kind = DealRoutes::EntityType;
    const struct {
        Kind kind;
        quint64 code;
        const char* title;
    } cases[] = {{Kind::DealSource, 0, "生意来源"},
                 {Kind::ContactRole, 1, "角色关系"},
                 {Kind::Closeness, 2, "亲密程度"},
                 {Kind::CustomerLevel, 3, "客户级别"}};
    signIn(kManager);
    ASSERT_NE(openCrmTab(), nullptr);
    // This test does not use open(), so it sets root_ itself for closed() to work.
    root_ = crmTop();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        DealRoutes::chooseEntityType(crmNavigation(), c.kind, QString(), {});
        ASSERT_TRUE(pumpUntil([&] { return crmTopIs<Picker>() != nullptr; }));
        auto* picker = crmTopIs<Picker>();
        EXPECT_EQ(picker->iChoiseEntyType, c.code);
        EXPECT_EQ(picker->title(), QString::fromUtf8(c.title));
        crmNavigation()->popViewController(false);
        ASSERT_TRUE(closed());
    }
}

TEST_F(FixedValuePicker, TheCurrentValueIsMarkedAndATapHandsBackTheRowThenCloses)
{
    struct Case {
        quint64 kind;
        QString shown;
        int markedRow;
        QString tapped;
        Answer expected;
    };
    // The expected row is one above the index: VIP客户 is the last of five rows, index 4, and comes
    // back as 5. The marked row is an index, so 中型客户 at 2 is the third row.
    const QList<Case> cases{
        {0, QStringLiteral("客户介绍"), 2, QStringLiteral("互联网广告"),
         {QStringLiteral("互联网广告"), 7, QStringLiteral("1001")}},
        {3, QStringLiteral("中型客户"), 2, QStringLiteral("VIP客户"), {QStringLiteral("VIP客户"), 5, QStringLiteral("5")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Both cases run in one fixture, so the first answer must be gone before the second picker
        // opens.
        answer_.reset();
        answers_ = 0;
        Picker* picker = open(c.kind, c.shown);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(marked(picker), QList<int>{c.markedRow});
        ZQChoiseEntyTypeCell* shownRow = row(picker, c.markedRow);
        ASSERT_NE(shownRow, nullptr);
        // The mark is checked twice: in the row data above and here in the picture the cell shows.
        EXPECT_TRUE(shownRow->iSelectPic()->isHighlighted());
        if (c.kind == 3) {
            EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("fixed-value-picker-level.png")).isEmpty());
        }
        ASSERT_TRUE(driver.tap(driver.findByText(c.tapped)));
        ASSERT_TRUE(closed());
        ASSERT_TRUE(answer_.has_value());
        EXPECT_EQ(*answer_, c.expected);
        // Closing after a tap must not answer again the way the back button does.
        EXPECT_EQ(answers_, 1);
    }
}

TEST_F(FixedValuePicker, BackHandsBackTheRememberedRowOnlyWhenThereIsOne)
{
    // Opened on "无": back returns it unchanged.
    Picker* picker = open(2, QStringLiteral("无"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(marked(picker), QList<int>{0});
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(closed());
    ASSERT_TRUE(answer_.has_value());
    EXPECT_EQ(*answer_, (Answer{QStringLiteral("无"), 1, QStringLiteral("1001")}));

    // Opened empty: back returns nothing.
    answer_.reset();
    picker = open(1, QString());
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(closed());
    EXPECT_FALSE(answer_.has_value());

    // A touch that turns into a scroll still moves the mark; back returns that row.
    picker = open(1, QString());
    ASSERT_NE(picker, nullptr);
    ZQChoiseEntyTypeCell* third = row(picker, 2);
    ASSERT_NE(third, nullptr);
    const QPointF from = ScreenDriver::screenPointOf(third);
    // The finger goes down on the third row and moves 60 points before it lifts. The mark follows
    // the touch to index 2, the picker stays open, and back then answers with row 3.
    driver.press(from);
    driver.moveTo(from + QPointF(0, 60));
    driver.release(from + QPointF(0, 60));
    ScreenDriver::pump(50);
    EXPECT_EQ(marked(picker), QList<int>{2});
    EXPECT_EQ(picker->iShowText, QStringLiteral("项目决策者"));
    EXPECT_EQ(crmTop(), picker); // a scroll is no tap
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(closed());
    ASSERT_TRUE(answer_.has_value());
    EXPECT_EQ(*answer_, (Answer{QStringLiteral("项目决策者"), 3, QStringLiteral("1001")}));
}

TEST_F(FixedValuePicker, RowsIgnoreTapsWhenClickingIsOffAndBackReturnsThePreset)
{
    Picker* picker = open(3, QStringLiteral("大型客户"), false);
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(driver.tap(driver.findByText(QStringLiteral("VIP客户"))));
    // Time passes before the checks, so that a picker wrongly closing on the tap would be seen.
    ScreenDriver::pump(100);
    EXPECT_EQ(crmTop(), picker);
    EXPECT_FALSE(answer_.has_value());
    EXPECT_EQ(marked(picker), QList<int>{3});
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(closed());
    ASSERT_TRUE(answer_.has_value());
    // The ignored tap leaves the preset at index 3, so back answers with row 4 and the preset's
    // own code, not those of VIP客户.
    EXPECT_EQ(*answer_, (Answer{QStringLiteral("大型客户"), 4, QStringLiteral("4")}));
}

} // namespace
