/*
 * Fills timeline record cells in their three layouts and checks where the parts land, what a tap
 * reports and what a refill leaves behind. item() builds a record and measures its text, likes and
 * comments; host() puts such records into a HostScreen, whose table derives the row heights from
 * those stored values. The screen is also the cells' delegate and turns each callback into a line
 * in `reports`, which the tests compare as text. Geometry tests depend on fixed glyph advances
 * that must be in force before a record is measured, while the screenshot tests use real fonts.
 * Voice rows add a fake clip and a scripted audio backend.
 */
#include "../../platform/ui/UiScreenTest.h"
#include "FakeBackend.h"
#include "TimelineTestSupport.h"
#include "device/AVAudioSession.h"
#include "kits/timeline/BZVoiceBubble.h"
#include "kits/timeline/WFMessageBody.h"
#include "kits/timeline/WFReplyBody.h"
#include "kits/timeline/WFTextView.h"
#include "kits/timeline/YMButton.h"
#include "kits/timeline/YMTableViewCell.h"
#include "kits/timeline/YMTextData.h"
#include "platform/AudioClips.h"
#include "records/WXClickModel.h"
#include "records/ZQCustomRecordModel.h"
#include "ui/UIApplication.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITableView.h"
#include "ui/UITableViewDataSource.h"
#include "ui/UITableViewDelegate.h"
#include "ui/UIViewController.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>
#include <gtest/gtest.h>

using namespace TimelineTestSupport;

namespace {

// Heights are measured for this width and the expected frames derive from it, so it has to match
// the width of the test window.
constexpr float kWidth = 320;

// Selects which of the cell's three fill methods a row uses, and with it the terms of the row
// height.
enum class Layout { DealContact, HomePage, Detail };

struct Row {
    Layout layout;
    std::shared_ptr<YMTextData> data;
};

// A timeline screen as the detail screens are: it measures each item once,
// sums the stored heights for the row height, and records every report.
class HostScreen final : public UIViewController, public UITableViewDataSource, public UITableViewDelegate,
                         public cellDelegate {
public:
    explicit HostScreen(QList<Row> rows)
        : rows_(std::move(rows))
    {
    }

    // The table is created here, when the view is first asked for; until then table() returns
    // null.
    void viewDidLoad() override
    {
        UIViewController::viewDidLoad();
        table_ = new UITableView(view()->bounds());
        table_->setDataSource(this);
        table_->setDelegate(this);
        view()->addSubview(table_);
    }

    int numberOfRowsInSection(UITableView*, int) override { return int(rows_.size()); }

    // Adds up the parts of a row from the heights stored in the record. A plain one-line record in
    // the DealContact layout takes 60 + 20 + 40 + 10 = 130 points plus its likes and comments.
    // These numbers have to follow the cell's own layout, or the last comment lines would run out
    // of the row.
    double heightForRowAtIndexPath(UITableView*, const IndexPath& path) override
    {
        const Row& row = rows_.at(path.row);
        const auto& d = *row.data;
        const double top = row.layout == Layout::DealContact ? 60 : 85;
        // foldOrNot() is true while the text is folded, so the shorter height applies then.
        const double text = d.foldOrNot() ? d.shuoshuoHeight() : d.unFoldShuoHeight();
        // A text over the line limit gets 30 points for its fold button, whether it is folded or
        // not.
        const double fold = d.islessLimit() ? 0 : 30;
        const double voice = d.messageBody()->isVoice() ? 45 : 0;
        // The detail layout shows neither likes nor comments, so their heights and the 10 points
        // of spacing are left out.
        const double lines = row.layout == Layout::Detail ? 0 : d.favourHeight() + d.replyHeight() + 10;
        return top + text + fold + d.showImageHeight() + voice + 40 + lines;
    }

    UITableViewCell* cellForRowAtIndexPath(UITableView* table, const IndexPath& path) override
    {
        // All layouts share one identifier, so a reused cell may last have been filled in another
        // layout and the fill method has to cope with that.
        auto* cell = qobject_cast<YMTableViewCell*>(table->dequeueReusableCellWithIdentifier(QStringLiteral("record")));
        if (!cell)
            cell = new YMTableViewCell(UITableViewCell::CellStyle::Default, QStringLiteral("record"));
        const Row& row = rows_.at(path.row);
        cell->setStampPath(path);
        cell->setDelegate(this);
        // The record learns its path as well as the cell, and both are renewed on each fill
        // because a reused cell may have moved to another row.
        row.data->setMessagePath(path);
        switch (row.layout) {
        case Layout::DealContact:
            cell->setYMViewWith(row.data);
            break;
        case Layout::HomePage:
            cell->setHomePageYMViewWith(row.data);
            break;
        case Layout::Detail:
            cell->setYMDetailViewWith(row.data);
            break;
        }
        // The block keeps a bare pointer to the screen, so the screen has to outlive its cells.
        cell->setSelYMCellBlock([this](const std::shared_ptr<WXClickModel>& item) {
            reports.append(QStringLiteral("profile %1").arg(item->ID()));
        });
        return cell;
    }

    // The record's flag is already flipped when this is called, so the reload asks for the new
    // height and fills the row in its new state. A test must fetch the cell again afterwards.
    void changeFoldState(const std::shared_ptr<YMTextData>& data, int row) override
    {
        reports.append(QStringLiteral("fold %1 %2").arg(row).arg(data->foldOrNot()));
        table_->reloadData();
    }
    void showImageViewWithImageViews(const ListPtr& pictures, int tag) override
    {
        // A missing list is reported as -1, which keeps it apart from an empty one.
        reports.append(QStringLiteral("pictures %1 %2").arg(pictures ? pictures->size() : -1).arg(tag));
    }
    void clickRichText(const std::optional<IndexPath>& path, qint64 index) override
    {
        // -1 stands for a missing path, so a cell that was never stamped would show up in the
        // report.
        reports.append(QStringLiteral("comment %1 %2").arg(path ? path->row : -1).arg(index));
    }
    void jumpRecordDetail(const std::optional<IndexPath>& path) override
    {
        reports.append(QStringLiteral("detail %1").arg(path ? path->row : -1));
    }
    void stop(BZVoiceBubble* bubble) override
    {
        reports.append(QStringLiteral("stop %1").arg(bubble ? bubble->tag() : -1));
    }

    // Null when the table has no cell for the row, so a test scrolls a distant row into view
    // first.
    YMTableViewCell* cellAt(int row) const
    {
        return qobject_cast<YMTableViewCell*>(table_->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
    }
    UITableView* table() const { return table_; }

    // One line per callback, the kind first and then its numbers, for example "comment 0 1" for
    // row 0 and comment 1.
    QStringList reports;

private:
    QList<Row> rows_;
    UITableView* table_ = nullptr;
};

// Builds a record with the given text, that many picture models without a path, and optional
// comments and likers. The calls at the end store the heights that
// HostScreen::heightForRowAtIndexPath() adds up.
std::shared_ptr<YMTextData> item(const QString& text, int pictures = 0, const ListPtr& replies = nullptr,
                                 const ListPtr& likers = nullptr)
{
    auto body = std::make_shared<WFMessageBody>();
    body->setPosterName(QStringLiteral("赵六"));
    body->setPosterShortDate(QStringLiteral("12-14 09:30"));
    body->setPosterDetailDate(QStringLiteral("2026-12-14 09:30"));
    body->setPosterContent(text);
    body->setLocation(QStringLiteral("上海市浦东新区"));
    body->setCanDel(true);
    body->setFromLabel(QStringLiteral("客户"));
    body->setFromName(QStringLiteral("华东贸易"));
    if (pictures > 0) {
        auto list = ZQRecord::newList();
        for (int i = 0; i < pictures; ++i)
            list->append(recordVariant(std::make_shared<ZQPictureModel>()));
        body->setPosterPostImage(list);
    }
    // Without a list the setter is not called at all, so the body keeps its own default.
    if (replies)
        body->setPosterReplies(replies);
    if (likers)
        body->setPosterFavour(likers);
    auto data = std::make_shared<YMTextData>();
    data->setMessageBody(body);
    // The measurements read the message body, so they come after it is complete and attached. A
    // later change to the text, likes or comments would leave the stored heights out of date.
    data->setFavourHeight(data->calculateFavourHeightWithWidth(kWidth));
    // With false the text is measured folded, with true at full length; nine lines give 160 and
    // 180 points.
    data->setShuoshuoHeight(data->calculateShuoshuoHeightWithWidth(kWidth, false));
    data->setUnFoldShuoHeight(data->calculateShuoshuoHeightWithWidth(kWidth, true));
    data->setReplyHeight(data->calculateReplyHeightWithWidth(kWidth));
    return data;
}

// Text that wraps to exactly `lines` lines under FixedAdvances, where 29 characters of 10 points
// fill a line. Eight lines take 29 * 7 + 1 = 204 characters: seven full lines and one character on
// the eighth. With real fonts the count would not hold.
QString linesOfText(int lines)
{
    return QString(29 * (lines - 1) + 1, QChar(u'记'));
}

class RecordCellBase : public UiScreenTest {
protected:
    void SetUp() override
    {
        UiScreenTest::SetUp();
        // Opened addresses are recorded for opened() to read. The application object is shared
        // between tests, so the list is also emptied here.
        UIApplication::sharedApplication().setRecordsOpenedURLs(true);
        UIApplication::sharedApplication().clearOpenedURLs();
    }

    // Puts the rows on the screen and returns with the table laid out, so cellAt() works right
    // away. The fixture keeps the screen; the returned pointer is only borrowed.
    HostScreen* host(QList<Row> rows)
    {
        auto* screen = new HostScreen(std::move(rows));
        // Asking for view() loads it and thereby creates the table that the lines below use.
        rootView()->addSubview(screen->view());
        // Below the status bar, as a screen without a navigation bar.
        const QRectF below = rootView()->bounds().adjusted(0, 20, 0, 0);
        screen->view()->setFrame(below);
        // The table's frame is in the coordinates of the screen's view, which has already been
        // moved down, so it starts at 0.
        screen->table()->setFrame(QRectF(QPointF(0, 0), below.size()));
        screen->table()->reloadData();
        screen->table()->layoutIfNeeded();
        screens_.emplace_back(screen);
        return screen;
    }

    // Taps `view` at `point` (its own coordinates) as a finger would.
    void tapIn(UIView* view, const QPointF& point)
    {
        // A null target converts to window coordinates, which is what the driver taps in.
        driver().tapAt(view->convertPointToView(point, nullptr));
    }

    QStringList opened() const
    {
        QStringList urls;
        for (const QUrl& url : UIApplication::sharedApplication().openedURLs())
            urls.append(url.toString());
        return urls;
    }

    std::vector<std::unique_ptr<HostScreen>> screens_;
};

class RecordCellTest : public RecordCellBase {
protected:
    // As a member it is in place before the test body runs, so item() already measures with the
    // fixed advances.
    FixedAdvances fixed_;
};

// Real fonts, for pictures a person looks at.
class RecordScreenshotTest : public RecordCellBase {};

TEST_F(RecordCellTest, GeometryFollowsTheTextPicturesAndFold)
{
    struct Case {
        const char* name;
        std::shared_ptr<YMTextData> data;
        qreal actionY;
        QList<QRectF> pictures;   // the first and the last
    };
    // The top of the record's text in the DealContact layout.
    const qreal t = 60;
    // Each line adds up the text top, text, pictures and a gap of 15. One line is 20 high, and
    // text followed by pictures adds 5. Small pictures are 74 wide with gaps of 2.5, so they
    // repeat every 76.5 points; four stand two by two, nine three by three. For nine the action
    // line lies at 60 + 7.5 + 148 + 20 + 5 + 74 + 15 = 329.5. Nine lines of text fold to eight,
    // giving 60 + 30 + 160 + 15 = 265.
    const QList<Case> cases = {
        {"no pictures", item(QStringLiteral("一行记录")), t + 0 + 20 + 15, {}},
        {"one picture", item(QStringLiteral("一行记录"), 1), t + 20 + 5 + 2.5 + 150 + 15,
         {QRectF(15, t + 20 + 5 + 2.5, 150, 150)}},
        {"four pictures", item(QStringLiteral("一行记录"), 4), t + 2 * 2.5 + 74 + 20 + 5 + 74 + 15,
         {QRectF(15, t + 27.5, 74, 74), QRectF(15 + 76.5, t + 27.5 + 76.5, 74, 74)}},
        {"nine pictures", item(QStringLiteral("一行记录"), 9), t + 3 * 2.5 + 2 * 74 + 20 + 5 + 74 + 15,
         {QRectF(15, t + 27.5, 74, 74), QRectF(15 + 2 * 76.5, t + 20 + 5 + 7.5 + 148, 74, 74)}},
        {"pictures without text", item(QString(), 1), t + 0 + 2.5 + 150 + 15, {QRectF(15, t + 2.5, 150, 150)}},
        {"eight lines", item(linesOfText(8)), t + 160 + 15, {}},
        {"nine lines folded", item(linesOfText(9)), t + 30 + 160 + 15, {}},
    };
    QList<Row> rows;
    for (const Case& c : cases)
        rows.append({Layout::DealContact, c.data});
    auto* screen = host(rows);
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases.at(i);
        SCOPED_TRACE(c.name);
        // All the rows together are taller than the screen, so each is brought up before its cell
        // is asked for.
        screen->table()->scrollToRowAtIndexPath(IndexPath::forRow(i, 0), UITableView::ScrollPosition::Top, false);
        YMTableViewCell* cell = screen->cellAt(i);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->replyBtn()->frame(), QRectF(kWidth - 49, c.actionY, 40, 18));
        EXPECT_EQ(cell->locationLbl()->frame(), QRectF(35, c.actionY, kWidth - 80, 18));
        if (!c.pictures.isEmpty()) {
            EXPECT_EQ(cell->imageArray().first()->frame(), c.pictures.first());
            EXPECT_EQ(cell->imageArray().last()->frame(), c.pictures.last());
        }
        // Eight lines are still within the limit and show no button; the ninth brings it up.
        EXPECT_EQ(cell->foldButton()->isHidden(), c.data->islessLimit());
    }
    // No likes: the icon has no size and the likes line starts at T + 40 + H + F.
    screen->table()->scrollToRowAtIndexPath(IndexPath::forRow(0, 0), UITableView::ScrollPosition::Top, false);
    YMTableViewCell* plain = screen->cellAt(0);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->favourImage()->frame().size(), QSizeF(0, 0));
    // 60 + 40 + 20 = 120: the text top, the action area and one line of text, with no fold button
    // in between.
    EXPECT_EQ(plain->ymFavourArray().at(0)->frame().y(), t + 40 + 20);
    EXPECT_EQ(plain->replyImage()->frame().size(), QSizeF(0, 0));
}

TEST_F(RecordCellTest, TheFoldButtonFlipsTheModelAndTheScreenReloads)
{
    auto data = item(linesOfText(9));
    auto* screen = host({{Layout::DealContact, data}});
    YMTableViewCell* cell = screen->cellAt(0);
    ASSERT_EQ(ScreenDriver::textOf(cell->foldButton()), QStringLiteral("全文"));
    ASSERT_TRUE(driver().tap(cell->foldButton()));
    // Row 0, then the fold flag after the flip: 0 for unfolded.
    EXPECT_EQ(screen->reports, QStringList{"fold 0 0"});
    // The reload may have given the row another cell, so the old pointer is not used again.
    cell = screen->cellAt(0);
    EXPECT_EQ(ScreenDriver::textOf(cell->foldButton()), QStringLiteral("收起"));
    EXPECT_EQ(cell->ymShuoshuoArray().at(0)->frame().height(), 180);
    // The 30 points of the fold button stay when the text is open: 60 + 30 + 180 + 15 = 285.
    EXPECT_EQ(cell->replyBtn()->frame().y(), 60 + 30 + 180 + 15);
    ScreenDriver::screenshot(QStringLiteral("timeline_record_unfolded.png"));
}

TEST_F(RecordCellTest, VoiceBubbleWidthsGrowEverMoreSlowly)
{
    struct Case {
        const char* length;
        qreal width;
    };
    // From 1 to 10 seconds the bubble gains 81 points, 9 a second; up to 20 it gains 5 a second
    // and up to 30 only 4. The next two steps of 15 seconds add 40 and 20, and beyond 60 the width
    // stays at 284.
    for (const Case& c : QList<Case>{{"1", 53}, {"10", 134}, {"20", 184}, {"30", 224}, {"45", 264}, {"60", 284},
                                     {"75", 284}}) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(YMTableViewCell::getSoundLength(QString::fromLatin1(c.length)), c.width);
    }
}

TEST_F(RecordCellTest, TheOriginLineNamesTheAccountWhenThereIsOne)
{
    auto withAccount = item(QStringLiteral("拜访"));
    withAccount->messageBody()->setFromAccount(QStringLiteral("华东区"));
    auto withoutAccount = item(QStringLiteral("拜访"));
    withoutAccount->messageBody()->setFromLabel(QString());
    auto* screen = host({{Layout::HomePage, withAccount}, {Layout::Detail, withoutAccount}});
    const auto stripText = [](YMTableViewCell* cell, int tag) {
        UIView* strip = cell->contentView()->viewWithTag(tag);
        // A missing strip counts as one without children, so the result is an empty text instead
        // of a crash.
        for (UIView* child : strip ? strip->subviews() : QList<UIView*>()) {
            if (auto* label = qobject_cast<UILabel*>(child); label && !label->text().isEmpty())
                return label->text();
        }
        return QString();
    };
    // The label ends in a space because the customer's name follows it in a button of its own.
    EXPECT_EQ(stripText(screen->cellAt(0), YMTableViewCell::kHomeStripTag), QStringLiteral("来自 华东区 的客户 "));
    // With neither an account nor a label, only the opening word is left.
    EXPECT_EQ(stripText(screen->cellAt(1), YMTableViewCell::kDetailStripTag), QStringLiteral("来自"));
    EXPECT_EQ(withoutAccount->messageBody()->fromLabel(), QStringLiteral(""));
    EXPECT_EQ(ScreenDriver::textOf(screen->cellAt(0)->fromButton()), QStringLiteral("华东贸易"));
    ScreenDriver::screenshot(QStringLiteral("timeline_record_origin.png"));
}

TEST_F(RecordCellTest, ALongOriginLineEndsInsideTheRowAndNoOriginShowsNoLine)
{
    auto longOrigin = item(QStringLiteral("拜访"));
    longOrigin->messageBody()->setFromAccount(QStringLiteral("华东区域集团股份有限公司第二分公司"));
    longOrigin->messageBody()->setFromName(QStringLiteral("上海浦东新区张江高科技园区客户"));
    auto noOrigin = item(QStringLiteral("拜访"));
    // Both the label and the name have to be empty for the line to go; the test above shows that a
    // name alone still gets one.
    noOrigin->messageBody()->setFromLabel(QString());
    noOrigin->messageBody()->setFromName(QString());
    auto* screen = host({{Layout::HomePage, longOrigin}, {Layout::HomePage, noOrigin}});
    YMTableViewCell* cell = screen->cellAt(0);
    UIView* strip = cell->contentView()->viewWithTag(YMTableViewCell::kHomeStripTag);
    ASSERT_NE(strip, nullptr);
    // 320 - 15 = 305, the right margin of the row.
    const double edge = cell->frame().width() - 15;
    for (UIView* child : strip->subviews())
        EXPECT_LE(child->frame().right(), edge + 0.01) << child->metaObject()->className();
    // A long account name must not squeeze the customer's button: it keeps at least half of the
    // space between 35 and the edge, (305 - 35) / 2 = 135 points. The 0.01 allows for rounding.
    EXPECT_GE(cell->fromButton()->frame().width(), (edge - 35) / 2 - 0.01);
    UIView* bare = screen->cellAt(1)->contentView()->viewWithTag(YMTableViewCell::kHomeStripTag);
    // The strip itself is still there when there is no origin; only its contents are missing.
    ASSERT_NE(bare, nullptr);
    for (UIView* child : bare->subviews()) {
        if (auto* label = qobject_cast<UILabel*>(child)) {
            EXPECT_TRUE(label->text().isEmpty()) << label->text().toStdString();
        }
        EXPECT_NE(child, screen->cellAt(1)->fromButton());
    }
}

TEST_F(RecordCellTest, TapsGoWhereTheyBelong)
{
    auto replies = listOf({reply("张三", "", "见 http://crm.example.com/a"), reply("李四", "张三", "好的")});
    // The same kinds of text go into a list row and a detail row, because a link in the record's
    // text behaves differently in the two.
    auto list = item(QStringLiteral("资料 www.abc.com"), 0, replies, listOf({person("u-9", "孙七")}));
    auto detail = item(QStringLiteral("看http://crm.example.com/d 13812345678 (86)13812345678 ftp://f.org"));
    auto* screen = host({{Layout::HomePage, list}, {Layout::Detail, detail}});
    YMTableViewCell* listCell = screen->cellAt(0);
    YMTableViewCell* detailCell = screen->cellAt(1);
    ASSERT_TRUE(listCell && detailCell);
    // The middle of character `index` of a text view.
    const auto at = [](WFTextView* view, int index) {
        // Walks the laid-out lines until one holds the character, then converts it to a point in
        // the view. Lines are the font size plus 5 apart. The 4 points to the right stay within a
        // 10-point character, and the 5 points down stay within the line. An index past the end
        // gives the view's corner.
        const auto& layout = view->textLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const auto& line = layout.lines().at(i);
            if (index < line.start + line.length)
                return QPointF(layout.offsetForIndex(i, index) + 4, i * (view->textFont() + 5) + 5);
        }
        return QPointF();
    };

    struct Case {
        const char* name;
        WFTextView* view;
        int character;
        QString report;
        QString url;
    };
    // Each case names a character to tap and the one report or address it may cause. In the detail
    // text the first link covers characters 1 to 24, the first number 26 to 36 and the second 42
    // to 52, after its "(86)". Character 58 lies in the ftp link, and character 0 is the plain one
    // before the first link.
    const QList<Case> cases = {
        {"list text with a link opens the detail", listCell->ymShuoshuoArray().at(0), 5, "detail 0", ""},
        {"a link in a comment line opens", listCell->ymTextArray().at(0), 8, "", "http://crm.example.com/a"},
        {"a name in a comment line", listCell->ymTextArray().at(1), 0, "profile u-李四", ""},
        {"a comment line elsewhere", listCell->ymTextArray().at(1), 8, "comment 0 1", ""},
        {"a liker", listCell->ymFavourArray().at(0), 0, "profile u-9", ""},
        {"a link in the detail text", detailCell->ymShuoshuoArray().at(0), 3, "", "http://crm.example.com/d"},
        {"a mobile number", detailCell->ymShuoshuoArray().at(0), 30, "", "telprompt://13812345678"},
        {"a mobile number after (86)", detailCell->ymShuoshuoArray().at(0), 42, "", "telprompt://13812345678"},
        {"an ftp link does nothing", detailCell->ymShuoshuoArray().at(0), 58, "", ""},
        {"the detail text off its spans", detailCell->ymShuoshuoArray().at(0), 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reports and opened addresses are emptied for each case, so a leftover from the one
        // before cannot satisfy the checks.
        screen->reports.clear();
        UIApplication::sharedApplication().clearOpenedURLs();
        ASSERT_TRUE(c.view);
        tapIn(c.view, at(c.view, c.character));
        // The whole list is compared, so a tap that both reports and opens something fails one of
        // the two checks.
        EXPECT_EQ(screen->reports, c.report.isEmpty() ? QStringList() : QStringList{c.report});
        EXPECT_EQ(opened(), c.url.isEmpty() ? QStringList() : QStringList{c.url});
    }
    // A "www." link in a comment line opens as https.
    screen->reports.clear();
    UIApplication::sharedApplication().clearOpenedURLs();
    // Called directly instead of by a tap: the item has no ID, and its name holds the link.
    listCell->clickWFCoretext(person(QString(), QStringLiteral("www.abc.com")), 0);
    EXPECT_EQ(opened(), QStringList{"https://www.abc.com"});
}

TEST_F(RecordCellTest, PicturesReportTheirListAndTag)
{
    auto* screen = host({{Layout::DealContact, item(QStringLiteral("三张图"), 3)}});
    YMTableViewCell* cell = screen->cellAt(0);
    ASSERT_EQ(cell->imageArray().size(), 3);
    ASSERT_TRUE(driver().tap(cell->imageArray().at(2)));
    // The list of three pictures, then the thumbnail's tag, which counts from 9999: the third has
    // 9999 + 2 = 10001.
    EXPECT_EQ(screen->reports, QStringList{"pictures 3 10001"});
}

// Voice rows with clips from the fake back end, played by the scripted audio backend.
class RecordVoiceTest : public RecordCellBase {
protected:
    void SetUp() override
    {
        RecordCellBase::SetUp();
        AVAudioSession::sharedInstance().resetForTesting();
        // The player keeps a pointer to a member of this fixture, so TearDown() has to take it
        // back before the fixture goes.
        AVAudioPlayer::setBackend(&audio_);
        backend_.on("GET", "/clip.mp3", FakeBackend::textReply(AudioClips::mp3WithId3(), "audio/mpeg"));
    }
    void TearDown() override
    {
        // The screens go first, so that no voice bubble outlives the audio backend it plays
        // through.
        screens_.clear();
        AVAudioPlayer::setBackend(nullptr);
        AVAudioSession::sharedInstance().resetForTesting();
        RecordCellBase::TearDown();
    }

    // A record without text that holds a clip; `seconds` sets the length shown and the width of
    // the bubble. The voice fields may be set after item() has measured, because HostScreen adds
    // the 45 points for voice by itself.
    std::shared_ptr<YMTextData> voiceItem(const QString& seconds)
    {
        auto data = item(QString());
        data->messageBody()->setIsVoice(true);
        data->messageBody()->setSoundLen(seconds);
        data->messageBody()->setSoundURL(backend_.httpRoot() + QStringLiteral("/clip.mp3"));
        return data;
    }

    FixedAdvances fixed_;
    FakeBackend backend_;
    // Declared before `audio_`, which is built from it; members are created in this order and
    // destroyed in reverse.
    ManualTimerClock clock_;
    ScriptedAudioBackend audio_{4.0, AudioClips::manualClock(clock_)};
};

// A row filled again (a reused row, or its record changed) shows only its
// new likes and comment lines: the earlier ones are hidden at once and gone
// at the loop's next turn, in each layout that shows them.
TEST_F(RecordCellTest, ARefilledRowShowsOnlyItsNewLikesAndCommentLines)
{
    const auto many = [] {
        return item(QStringLiteral("三条评论"), 0,
                    listOf({reply("张三", "", "第一条"), reply("李四", "张三", "第二条"), reply("王五", "", "第三条")}),
                    listOf({person("u-9", "孙七")}));
    };
    // The new comment shares no character with the "第" that all three old ones contain, so the
    // filters below can tell them apart.
    const auto one = [] { return item(QStringLiteral("一条评论"), 0, listOf({reply("张三", "", "只有一条")})); };
    for (const Layout layout : {Layout::DealContact, Layout::HomePage}) {
        SCOPED_TRACE(int(layout));
        auto* screen = host({{layout, many()}});
        YMTableViewCell* cell = screen->cellAt(0);
        ASSERT_TRUE(cell);
        ASSERT_EQ(cell->ymTextArray().size(), 3);
        // Guarded pointers, so the test can see at the end that the old lines were deleted and not
        // just hidden.
        const QList<QPointer<WFTextView>> earlier = {cell->ymTextArray().first(), cell->ymFavourArray().first()};
        // Fills the same cell again directly, without a table reload, so that only the cell's own
        // clearing is at work.
        if (layout == Layout::HomePage)
            cell->setHomePageYMViewWith(one());
        else
            cell->setYMViewWith(one());
        ASSERT_EQ(cell->ymTextArray().size(), 1);
        // Collects the text lines that are direct children of the content view; with true, hidden
        // ones are left out.
        const auto linesOf = [cell](bool shownOnly) {
            QStringList lines;
            for (UIView* child : cell->contentView()->subviews())
                if (auto* line = qobject_cast<WFTextView*>(child); line && !(shownOnly && line->isHidden()))
                    lines.append(line->newString());
            return lines;
        };
        // The record's text, the (empty) likes line and the one comment.
        const QStringList shown = linesOf(true);
        // An old line that stayed visible would raise this count above three.
        EXPECT_EQ(shown.size(), 3) << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(shown.filter(QStringLiteral("第")).size(), 0);
        EXPECT_EQ(shown.filter(QStringLiteral("只有一条")).size(), 1);
        // Deferred deletes run only when their events are delivered. Until then the old lines are
        // still children of the cell, though hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Hidden lines are counted this time, so equal lists mean that none of the old ones is
        // left.
        EXPECT_EQ(linesOf(false), shown);
        for (const QPointer<WFTextView>& line : earlier)
            EXPECT_TRUE(line.isNull());
    }
}

TEST_F(RecordVoiceTest, AVoiceRowPlaysItsClipAndAReusedRowWithoutVoiceLosesTheBubble)
{
    auto* screen = host({{Layout::DealContact, voiceItem(QStringLiteral("10"))}});
    YMTableViewCell* cell = screen->cellAt(0);
    ASSERT_TRUE(cell);
    auto* bubble = qobject_cast<BZVoiceBubble*>(cell->contentView()->viewWithTag(YMTableViewCell::kVoiceTag));
    ASSERT_TRUE(bubble);
    // Date bottom 48 in this layout: the bubble 14 below it, the action line 45 below it.
    EXPECT_EQ(bubble->frame(), QRectF(15, 48 + 14, 134, 20));
    EXPECT_EQ(cell->replyBtn()->frame().y(), 48 + 45);
    EXPECT_EQ(ScreenDriver::textOf(bubble->contentButton()), QStringLiteral("10\""));
    EXPECT_FALSE(bubble->exclusive());
    // The button is not enabled until the clip is ready, so tapping earlier would play nothing.
    ASSERT_TRUE(ScreenDriver::pumpUntil([bubble] { return bubble->contentButton()->isEnabled(); }));
    ScreenDriver::screenshot(QStringLiteral("timeline_record_voice.png"));

    ASSERT_TRUE(driver().tap(bubble->contentButton()));
    ASSERT_TRUE(ScreenDriver::pumpUntil([bubble] { return bubble->isPlaying(); }));
    // The cell reports to its delegate when playback is started; 2000 is the bubble's own tag.
    EXPECT_EQ(screen->reports, QStringList{"stop 2000"});
    bubble->stop();

    // The same cell now gets a record without voice. The bubble has to be out of the view at once,
    // since the test does not let the event loop run before it looks.
    cell->setYMViewWith(item(QStringLiteral("没有语音")));
    EXPECT_FALSE(cell->contentView()->viewWithTag(YMTableViewCell::kVoiceTag));
}

TEST_F(RecordScreenshotTest, EveryLayoutWithPicturesLikesAndComments)
{
    // The texts mix [em:n:] marks, a link and a phone number, so the picture shows how they sit
    // together in real fonts.
    auto replies = listOf({reply("张三", "", "客户对报价满意[em:2:]，下周签约 http://crm.example.com/a"),
                           reply("李四", "张三", "好的，合同我来准备[em:5:]")});
    auto likers = listOf({person("u-9", "孙七"), person("u-8", "周八"), person("u-7", "吴九")});
    auto home = item(QStringLiteral("今天拜访了华东贸易的王总[em:1:]，沟通了二期项目的需求和预算，电话13812345678。"
                                    "对方希望月底前看到方案。"),
                     4, replies, likers);
    home->messageBody()->setFromAccount(QStringLiteral("华东区"));
    auto deal = item(QStringLiteral("合同已盖章寄出[em:3:]"), 1, listOf({reply("王五", "", "收到")}));
    auto detail = item(QStringLiteral("详情里的记录：资料见 www.example.com"), 3);
    auto* screen = host({{Layout::HomePage, home}, {Layout::DealContact, deal}, {Layout::Detail, detail}});
    ASSERT_TRUE(screen->cellAt(0));
    // Gives the event loop a moment to finish pending work before the picture is taken.
    ScreenDriver::pump(50);
    ScreenDriver::screenshot(QStringLiteral("timeline_record_rows.png"));
    // Every text of the first row lies within the row.
    YMTableViewCell* cell = screen->cellAt(0);
    // The row height comes from the stored comment height, so a comment line ending below the row
    // would mean that measuring and drawing disagree with real fonts.
    for (WFTextView* view : cell->ymTextArray())
        EXPECT_LE(view->frame().bottom(), cell->frame().height());
}

} // namespace
