/*
 * Drives a sheet of choices from outside: it is built from row models, shown in a view or on the
 * window, tapped through the screen driver, and judged by the frame of its list and the indexes
 * its delegate records. openMenu() gives the common sheet with one row and a cancel row. A closed
 * sheet is deleted later, not inside the tap, so tests hold it in a QPointer and call
 * flushDeletes() before expecting null. The cell tests lay out a single DownSheetCell and check
 * how the model's gaps and colours reach its views.
 */
#include "../platform/ui/UiScreenTest.h"
#include "toolkit/sheets/DownSheet.h"
#include "toolkit/sheets/DownSheetCell.h"
#include "toolkit/views/UISeparatorView.h"
#include "ui/UIAlertView.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIViewController.h"

#include <QPointer>

namespace {

// Appends each reported index instead of keeping the last one, so a second report for the same
// sheet shows up as an extra entry.
class RecordingSheetDelegate final : public DownSheetDelegate {
public:
    QList<int> chosen;
    void didSelectIndex(DownSheet*, int index) override { chosen << index; }
};

DownSheetModelPtr row(const QString& title)
{
    auto model = std::make_shared<DownSheetModel>();
    model->title = title;
    return model;
}

class DownSheetTest : public UiScreenTest {
protected:
    // The web page's menu: one row and a cancel row, centred at the bottom.
    DownSheet* openMenu()
    {
        // 300 wide in a 320 wide window and 128 high, so the centred list must start at x = (320 -
        // 300) / 2 = 10.
        auto* sheet = new DownSheet({row(QStringLiteral("在浏览器中打开"))}, QSizeF(300, 128),
                                    DownSheet::LayoutCenter, DownSheet::FromBottom, 0, 0);
        sheet->setCancelItemModel(row(QStringLiteral("取消")));
        sheet->setDelegate(&delegate_);
        sheet->showInView(rootView()->viewController());
        // The sheet is laid out before its list, so the row rectangles a test reads right after
        // this come from a finished layout.
        sheet->layoutIfNeeded();
        sheet->view()->layoutIfNeeded();
        return sheet;
    }

    RecordingSheetDelegate delegate_;
};

TEST_F(DownSheetTest, OpensCentredAtTheBottom)
{
    DownSheet* sheet = openMenu();
    EXPECT_EQ(sheet->frame(), QRectF(0, 0, 320, 568));
    EXPECT_EQ(sheet->view()->frame(), QRectF(10, 568 - 128, 300, 128));
    // Section 0 holds the choices and section 1 the cancel row, which is the taller one: 64
    // against 54.
    EXPECT_EQ(sheet->view()->numberOfSections(), 2);
    EXPECT_EQ(sheet->view()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(sheet->view()->rectForRowAtIndexPath({0, 0}).height(), 54);
    EXPECT_EQ(sheet->view()->rectForRowAtIndexPath({1, 0}).height(), 64);
    EXPECT_TRUE(ScreenDriver::isShown(driver().findByText(QStringLiteral("在浏览器中打开"))));
}

TEST_F(DownSheetTest, ARowTapReportsItsIndexOnceAndCloses)
{
    // The QPointer turns null by itself when the sheet is deleted, so it can still be asked after
    // the tap, whether or not the sheet has already gone.
    QPointer<DownSheet> sheet = openMenu();
    ASSERT_TRUE(driver().tap(QStringLiteral("在浏览器中打开")));
    EXPECT_EQ(delegate_.chosen, QList<int>{0});
    // A second choice while closing is not reported.
    if (sheet)
        sheet->didSelectRowAtIndexPath(sheet->view(), {0, 0});
    flushDeletes();
    EXPECT_TRUE(sheet.isNull());
    EXPECT_EQ(delegate_.chosen, QList<int>{0});
}

TEST_F(DownSheetTest, TheCancelRowReportsMinusOne)
{
    QPointer<DownSheet> sheet = openMenu();
    ASSERT_TRUE(driver().tap(QStringLiteral("取消")));
    // Minus one cannot be mixed up with a row, as rows report their index counted from 0.
    EXPECT_EQ(delegate_.chosen, QList<int>{-1});
    flushDeletes();
    EXPECT_TRUE(sheet.isNull());
}

TEST_F(DownSheetTest, ATapOnTheDimmedAreaClosesWithoutAReport)
{
    QPointer<DownSheet> sheet = openMenu();
    // The list begins at y = 568 - 128 = 440, so a tap at y = 100 lands on the sheet outside its
    // list.
    driver().tapAt(QPointF(160, 100));
    flushDeletes();
    EXPECT_TRUE(sheet.isNull());
    EXPECT_TRUE(delegate_.chosen.isEmpty());
}

TEST_F(DownSheetTest, SizesAndPlacesOfTheList)
{
    struct Case {
        const char* name;
        int rows;
        QSizeF size;
        int layout;
        int direction;
        double offsetX;
        double offsetY;
        QRectF list;
    };
    // A zero size means the full width and a height taken from the rows. Right with offset: x =
    // 320 - 100 - 10 = 210 and y = 568 - 50 = 518. From the top, the offsets are the position
    // itself: (5, 64).
    const Case cases[] = {
        {"height from the rows", 3, {0, 0}, DownSheet::LayoutLeft, DownSheet::FromBottom, 0, 0, {0, 568 - 132, 320, 132}},
        {"right with offset", 1, {100, 50}, DownSheet::LayoutRight, DownSheet::FromBottom, -10, 0, {210, 518, 100, 50}},
        {"from the top", 1, {100, 50}, DownSheet::LayoutLeft, DownSheet::FromTop, 5, 64, {5, 64, 100, 50}},
    };
    for (const Case& c : cases) {
        QList<DownSheetModelPtr> rows;
        for (int i = 0; i < c.rows; ++i)
            rows << row(QString::number(i));
        auto* sheet = new DownSheet(rows, c.size, c.layout, c.direction, c.offsetX, c.offsetY);
        sheet->showInView(nullptr);
        EXPECT_EQ(sheet->view()->frame(), c.list) << c.name;
        // Closes this case's sheet before the next one is shown, as all of them go on the same
        // window.
        sheet->tappedCancel();
    }
}

TEST_F(DownSheetTest, WithoutCancelModelOrDelegateChoosingOnlyCloses)
{
    auto* sheet = new DownSheet({row(QStringLiteral("一")), row(QStringLiteral("二"))}, 200);
    sheet->showInView(rootView()->viewController());
    // Section 1 has its row even though no cancel model was set.
    EXPECT_EQ(sheet->view()->numberOfRowsInSection(1), 1);
    QPointer<DownSheet> guard(sheet);
    ASSERT_TRUE(driver().tap(QStringLiteral("二")));
    flushDeletes();
    EXPECT_TRUE(guard.isNull());
}

// Without a screen the sheet goes on the front window of the screens, also
// once an alert has come and gone (its window stays, hidden, among the windows).
TEST_F(DownSheetTest, WithoutAScreenItShowsOnTheWindowAfterAnAlert)
{
    auto* alert = new UIAlertView(QStringLiteral("提示"), QStringLiteral("已保存"), nullptr, QStringLiteral("好的"));
    alert->show();
    ASSERT_TRUE(driver().answerAlert(QStringLiteral("好的")));
    // Lets pending events run, so that the alert has really left before the sheet looks for a
    // window.
    ScreenDriver::pump(0);
    ASSERT_EQ(driver().topAlert(), nullptr);

    auto* sheet = new DownSheet({row(QStringLiteral("拍照")), row(QStringLiteral("从相册选择"))}, 200);
    sheet->setDelegate(&delegate_);
    sheet->showInView(nullptr);
    // The sheet must pick the test's own window and not the hidden one the alert leaves behind;
    // there it would be neither visible nor tappable.
    EXPECT_EQ(sheet->uiWindow(), window());
    EXPECT_TRUE(ScreenDriver::isShown(sheet));
    ASSERT_TRUE(driver().tap(QStringLiteral("从相册选择")));
    EXPECT_EQ(delegate_.chosen, QList<int>{1});
}

class DownSheetCellTest : public UiScreenTest {
protected:
    // Returns a cell that has been laid out. The frame and the model are set before the layout,
    // because the inset background depends on both: the height of the cell and the gaps of the
    // model.
    DownSheetCell* cellFor(const DownSheetModelPtr& model, double height)
    {
        auto* cell = new DownSheetCell(UITableViewCell::CellStyle::Default, QStringLiteral("Cell"), rootView());
        cell->setFrame(QRectF(0, 0, 300, height));
        cell->setData(model);
        cell->layoutIfNeeded();
        return cell;
    }
};

TEST_F(DownSheetCellTest, TheInsetBackgroundFollowsTheGaps)
{
    struct Case {
        float top;
        float bottom;
        double height;
        QRectF inset;
    };
    // The inset starts at the top gap and loses both gaps in height: 64 - 10 - 10 = 44, and 54 - 4
    // - 12 = 38.
    const Case cases[] = {
        {10, 10, 64, {0, 10, 300, 44}},
        {0, 0, 64, {0, 0, 300, 64}},
        {4, 12, 54, {0, 4, 300, 38}},
    };
    for (const Case& c : cases) {
        auto model = row(QStringLiteral("行"));
        model->topOff = c.top;
        model->bottomOff = c.bottom;
        DownSheetCell* cell = cellFor(model, c.height);
        EXPECT_EQ(cell->insetBackground()->frame(), c.inset);
        // A second layout must give the same frame. If the gaps were taken off the previous inset
        // instead of the cell's height, 44 would shrink to 24.
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->insetBackground()->frame(), c.inset);
        // The left view is centred in the whole cell and ignores the gaps: y = (64 - 20) / 2 = 22,
        // or 17 in a cell 54 high.
        EXPECT_EQ(cell->leftView()->frame(), QRectF(20, (c.height - 20) / 2, 20, 20));
        EXPECT_EQ(cell->InfoLabel()->frame(), QRectF(0, 0, 300, c.height));
    }
}

TEST_F(DownSheetCellTest, ANegativeBottomGapDrawsOneHairline)
{
    auto model = row(QStringLiteral("行"));
    model->bottomOff = -1;
    DownSheetCell* cell = cellFor(model, 54);
    // Repeated layouts would show a hairline being added each time.
    for (int i = 0; i < 3; ++i) {
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
    }
    // Hairlines that were replaced and wait for deletion must be gone before the count.
    flushDeletes();
    int hairlines = 0;
    for (UIView* view : cell->contentView()->subviews())
        hairlines += qobject_cast<UISeparatorView*>(view) && view->tag() == DownSheetCell::kHairlineTag;
    EXPECT_EQ(hairlines, 1);

    auto plain = row(QStringLiteral("行"));
    DownSheetCell* other = cellFor(plain, 54);
    EXPECT_EQ(other->contentView()->viewWithTag(DownSheetCell::kHairlineTag), nullptr);
}

TEST_F(DownSheetCellTest, SelectionUsesTheThemeColourUnlessTheModelHasOne)
{
    auto model = row(QStringLiteral("行"));
    model->titleColor = QColor(Qt::darkGray);
    DownSheetCell* cell = cellFor(model, 54);
    cell->setSelected(true);
    // Selecting a cell whose model has no selection colour writes the theme colour into the model
    // itself, so the model is changed by being shown as selected.
    ASSERT_TRUE(model->selectBgColor.has_value());
    EXPECT_EQ(model->selectBgColor->rgb(), QColor(28, 191, 155).rgb());
    EXPECT_EQ(cell->insetBackground()->backgroundColor().rgb(), QColor(28, 191, 155).rgb());
    EXPECT_EQ(cell->InfoLabel()->textColor(), QColor(Qt::white));
    cell->setSelected(false);
    EXPECT_EQ(cell->insetBackground()->backgroundColor().alpha(), 0);
    EXPECT_EQ(cell->InfoLabel()->textColor(), QColor(Qt::darkGray));

    // A colour already in the model wins over the theme's and is not overwritten.
    model->selectBgColor = QColor(Qt::red);
    cell->setSelected(true);
    EXPECT_EQ(cell->insetBackground()->backgroundColor(), QColor(Qt::red));
}

} // namespace
