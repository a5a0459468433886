// The notice list as a person uses it, in the whole client signed in: the
// four boxes and their counts, paging, reading notices singly or all at
// once, the screens a notice opens, and what the home page is told.
#include "ProfileAppTest.h"

#include "CrmModelNotices.h"
#include "NotificationSpy.h"
#include "ScreenDriverTables.h"
#include "briefing/ZQBriefingDetailViewController.h"
#include "deals/ZQCreatBusiInputViewController.h"
#include "deals/ZQPaymentListViewController.h"
#include "detail/ZQBusinessDetailViewController.h"
#include "detail/ZQContactDetailViewController.h"
#include "detail/ZQCustomerDetailViewController.h"
#include "kits/homefeed/ZQHomeModel.h"
#include "kits/homefeed/ZQHomePageNotiView.h"
#include "profile/ZQMyNotiTableViewCell.h"
#include "profile/ZQMyNotificationViewController.h"
#include "profile/ZQProfileViewController.h"
#include "profile/ZQTitleMyViewController.h"
#include "records/ZQPaymentModel.h"
#include "recordscreens/ZQRecordDetailController.h"
#include "shell/ZQNothingView.h"
#include "ui/RefreshAutoFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

#include <gtest/gtest.h>

namespace {

using Screen = ZQMyNotificationViewController;
using Cell = ZQMyNotiTableViewCell;

class NoticeList : public ProfileAppTest {
protected:
    // Opens the list of `box` on the "me" tab as the home page's tiles do,
    // and waits for its first page.
    Screen* open(qint64 box, bool withBlock = true, bool waitForPage = true)
    {
        auto* screen = makeForMeTab<Screen>(Screen::kResourceName);
        if (!screen)
            return nullptr;
        screen->notiType = box;
        if (withBlock)
            screen->returnNotiArray([this](const QVariantList& unread) { handedBack.append(unread); });
        const qsizetype before = listRequests().size();
        pushOnMeTab(screen);
        if (waitForPage)
            pumpUntil([&] { return listRequests().size() > before && HttpExchange::inFlight() == 0; });
        pump(50);
        return screen;
    }
    QList<RecordedRequest> listRequests() const { return backend.requestsTo(QString::fromLatin1(CrmNoticeModel::kListPath)); }
    QJsonObject lastListParam() const { return CrmModel::paramOf(listRequests().last()); }
    bool settle() { return pumpUntil([] { return HttpExchange::inFlight() == 0; }) && (pump(50), true); }
    Cell* cellAt(Screen* screen, int row) const
    {
        return qobject_cast<Cell*>(screen->tableView()->cellForRowAtIndexPath(IndexPath(0, row)));
    }
    static QString tileCount(Screen* screen, int box)
    {
        ZQHomePageNotiView* tile = screen->tileOfBox(box);
        return tile ? tile->unReadLable()->text() : QStringLiteral("<none>");
    }
    bool pullDown(Screen* screen)
    {
        const qsizetype before = listRequests().size();
        ScreenDriverTables::pullToRefresh(driver, screen->tableView());
        return pumpUntil([&] { return listRequests().size() > before; });
    }
    bool pullUp(Screen* screen)
    {
        const qsizetype before = listRequests().size();
        ScreenDriverTables::loadMore(driver, screen->tableView());
        return pumpUntil([&] { return listRequests().size() > before; });
    }
    int rows(Screen* screen) const { return screen->tableView()->numberOfRowsInSection(0); }

    QList<QVariantList> handedBack;
};

TEST_F(NoticeList, ItShowsFourBoxesAndAsksTheFirstPageOfItsBox)
{
    Screen* screen = open(3);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->navigationItem()->title(), QStringLiteral("通知"));
    const QStringList titles{QStringLiteral("简报"), QStringLiteral("记录"), QStringLiteral("客户"), QStringLiteral("其他")};
    for (int box = 1; box <= 4; ++box) {
        ZQHomePageNotiView* tile = screen->tileOfBox(box);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->tag(), 1110 + box);
        EXPECT_EQ(tile->nameLable()->text(), titles.at(box - 1));
        EXPECT_EQ(tile->unReadLable()->text(), QStringLiteral("0"));
    }
    EXPECT_DOUBLE_EQ(screen->selectionLine()->frame().x(), 160);
    EXPECT_DOUBLE_EQ(screen->headerView()->frame().height(), 105);
    EXPECT_NE(driver.findControlByText(QStringLiteral("全部已读")), nullptr);
    ASSERT_EQ(listRequests().size(), 1);
    const QJsonObject param = lastListParam();
    EXPECT_EQ(param.value("page").toInt(), 1);
    EXPECT_EQ(param.value("rowsPerPage").toInt(), 25);
    EXPECT_EQ(param.value("box").toString(), QStringLiteral("3"));
    EXPECT_FALSE(param.contains("timestamp"));
    // An empty box: the placeholder, no footer.
    EXPECT_EQ(screen->tableView()->backgroundView(), static_cast<UIView*>(screen->nothingView()));
    EXPECT_TRUE(screen->tableView()->refreshFooter()->isHidden());
    ScreenDriver::screenshot(QStringLiteral("notice-empty-box.png"));
}

TEST_F(NoticeList, ABoxOutsideTheFourLeavesTheLineAtTheLeft)
{
    Screen* screen = open(7);
    ASSERT_NE(screen, nullptr);
    EXPECT_DOUBLE_EQ(screen->selectionLine()->frame().x(), 0);
}

TEST_F(NoticeList, ThePageSizeDecidesWhetherMoreCanBeLoaded)
{
    struct Row {
        int box;
        int notices;
        bool noMore;
    };
    const Row table[] = {{1, 24, true}, {2, 25, false}};
    for (const Row& row : table)
        notices.addNotices(QString::number(row.box), row.notices, row.box * 100);
    for (const Row& row : table) {
        SCOPED_TRACE(row.notices);
        Screen* screen = open(row.box);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(rows(screen), row.notices);
        EXPECT_EQ(screen->tableView()->backgroundView(), nullptr);
        RefreshFooter* footer = screen->tableView()->refreshFooter();
        ASSERT_NE(footer, nullptr);
        EXPECT_FALSE(footer->isHidden());
        EXPECT_EQ(footer->isNoMoreData(), row.noMore);
        meNavigation()->popToRootViewController(false);
        pump(50);
    }
}

TEST_F(NoticeList, LaterPagesCarryTheLastTimestampAndAPullDownNone)
{
    notices.addNotices(QStringLiteral("2"), 80);
    Screen* screen = open(2);
    ASSERT_NE(screen, nullptr);
    const QString first = screen->currentTimestamp();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_TRUE(pullUp(screen));
    settle();
    EXPECT_EQ(lastListParam().value("page").toInt(), 2);
    EXPECT_EQ(lastListParam().value("timestamp").toString(), first);
    ASSERT_TRUE(pullUp(screen));
    settle();
    EXPECT_EQ(rows(screen), 75);
    EXPECT_FALSE(screen->tableView()->refreshFooter()->isNoMoreData());
    // A failed pull-down keeps page 3 and its timestamp: the next pull-up asks page 4.
    notices.failNext(QString::fromLatin1(CrmNoticeModel::kListPath));
    ASSERT_TRUE(pullDown(screen));
    settle();
    EXPECT_EQ(lastListParam().value("page").toInt(), 1);
    EXPECT_FALSE(lastListParam().contains("timestamp"));
    EXPECT_EQ(screen->currentPageNumber(), 3);
    EXPECT_EQ(rows(screen), 75);
    pumpUntil([&] { return driver.toastText().isEmpty() && driver.topAlert() == nullptr; });
    ASSERT_TRUE(pullUp(screen));
    settle();
    EXPECT_EQ(lastListParam().value("page").toInt(), 4);
    EXPECT_EQ(lastListParam().value("timestamp").toString(), first);
    EXPECT_EQ(rows(screen), 80);
    EXPECT_TRUE(screen->tableView()->refreshFooter()->isNoMoreData());
}

TEST_F(NoticeList, APageOvertakenByAPullDownOrATileIsDropped)
{
    notices.addNotices(QStringLiteral("1"), 30, 1);
    notices.addNotices(QStringLiteral("2"), 3, 101);
    Screen* screen = open(1);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(rows(screen), 25);
    // A pull-up answered after a pull-down began adds nothing and raises no page.
    FakeHold* lists = backend.hold(QString::fromLatin1(CrmNoticeModel::kListPath));
    ASSERT_TRUE(pullUp(screen));
    ASSERT_TRUE(lists->waitHeld(1));
    ASSERT_TRUE(pullDown(screen));
    ASSERT_TRUE(lists->waitHeld(2));
    // The pull-down's answer first, then the pull-up's.
    lists->releaseOne(1);
    ASSERT_TRUE(pumpUntil([] { return HttpExchange::inFlight() == 1; }));
    lists->release();
    ASSERT_TRUE(settle());
    EXPECT_EQ(rows(screen), 25);
    EXPECT_EQ(screen->currentPageNumber(), 1);
    EXPECT_FALSE(screen->tableView()->refreshFooter()->isRefreshing());
    // Box 2 tapped while box 1 loads: only box 2's rows show.
    lists->hold();
    ASSERT_TRUE(pullDown(screen));
    ASSERT_TRUE(lists->waitHeld(1));
    ASSERT_TRUE(driver.tap(screen->tileOfBox(2)));
    ASSERT_TRUE(lists->waitHeld(2));
    // Box 2's answer first, then box 1's.
    lists->releaseOne(1);
    ASSERT_TRUE(pumpUntil([] { return HttpExchange::inFlight() == 1; }));
    lists->release();
    ASSERT_TRUE(settle());
    EXPECT_EQ(screen->notiType, 2);
    EXPECT_EQ(rows(screen), 3);
    EXPECT_EQ(lastListParam().value("box").toString(), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(screen->selectionLine()->frame().x(), 80);
}

TEST_F(NoticeList, CountsAreShownByTheOneRuleAndTheHomePageIsTold)
{
    struct Row {
        QJsonValue count;
        QString shown;
        bool dot;
    };
    const Row table[] = {{"0", "0", false}, {99, "99", true}, {100, "...", true}, {"7", "7", true}};
    for (const Row& row : table) {
        SCOPED_TRACE(row.shown.toStdString());
        notices.setUnread(QJsonArray{1, 2, row.count, 4});
        NotificationSpy spy(QStringLiteral("modifyNotiNum"));
        Screen* screen = open(3);
        ASSERT_NE(screen, nullptr);
        ZQHomePageNotiView* tile = screen->tileOfBox(3);
        EXPECT_EQ(tile->unReadLable()->text(), row.shown);
        EXPECT_EQ(tile->dotImgView()->isHidden(), !row.dot);
        EXPECT_EQ(tile->unReadLable()->textColor(), row.dot ? Style::rgba(251, 99, 98) : Style::rgba(181, 181, 182));
        ASSERT_TRUE(spy.wait());
        const QString text = row.count.isString() ? row.count.toString() : QString::number(row.count.toInt());
        EXPECT_EQ(spy.last().object.toMap(), (QVariantMap{{QStringLiteral("3"), text}}));
        meNavigation()->popToRootViewController(false);
        pump(50);
    }
}

TEST_F(NoticeList, RowsShowTheirIconTextColourAndHeight)
{
    struct Icon {
        qint64 ico;
        qint64 read;
        const char* name;
    };
    for (const Icon& icon : {Icon{1, 0, "list_img_77_n"}, Icon{1, 1, "list_img_77_h"}, Icon{5, 0, "list_img_79_n"},
                             Icon{11, 0, "btn_300_n"}, Icon{10, 1, "btn_283_h"}, Icon{12, 0, "list_img_134"},
                             Icon{0, 1, "list_img_134"}})
        EXPECT_EQ(Cell::setIco(icon.ico, icon.read), QString::fromLatin1(icon.name)) << icon.ico << " " << icon.read;

    notices.addNotice(CrmNoticeModel::notice(1, "3", "1", QStringLiteral("王五把客户“远山贸易”转给了你"), 1, "1", 3));
    notices.addNotice(CrmNoticeModel::notice(2, "3", "1",
                                             QStringLiteral("李四在客户“青禾贸易”下写了一条很长的记录，提到了你，"
                                                            "请及时查看并回复，别让客户等太久。"),
                                             0, "1", 1));
    Screen* screen = open(3);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(rows(screen), 2);
    Cell* unread = cellAt(screen, 0);
    Cell* read = cellAt(screen, 1);
    ASSERT_NE(unread, nullptr);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(unread->contentLabel()->textColor(), Style::colorFromHex(QStringLiteral("#231815")));
    EXPECT_EQ(read->contentLabel()->textColor(), Style::colorFromHex(QStringLiteral("#898989")));
    EXPECT_EQ(unread->timeLabel()->text(), CrmNoticeModel::notice(2, "3", "1", "").value("Time").toString());
    const auto rowsOf = screen->dataArray();
    const auto longNotice = recordCast<ZQTarnNoticeListModel>(rowsOf->at(0));
    EXPECT_GT(longNotice->textHeight(), 30);
    EXPECT_DOUBLE_EQ(screen->heightForRowAtIndexPath(screen->tableView(), IndexPath(0, 0)),
                     longNotice->textHeight() + 40);
    EXPECT_DOUBLE_EQ(unread->contentLabel()->frame().x(), 38);
    EXPECT_DOUBLE_EQ(unread->contentLabel()->frame().width(), 320 - 63);
    ScreenDriver::screenshot(QStringLiteral("notice-full-box.png"));
}

// Where the label's lines start, as it lays `text` out `width` wide: after
// a line separator, and at each character the text takes more room with
// than without (the label fills its lines one after the other).
QList<qsizetype> noticeLineStarts(const QString& text, double width)
{
    const QFont font = Style::systemFont(Cell::kFontSize);
    const auto height = [&](qsizetype length) {
        return VKRichTextView::boundingRectWithSize(QSizeF(width, 10000), font, text.left(length), 0, Qt::black, Qt::black)
            .height();
    };
    QList<qsizetype> starts{0};
    for (qsizetype p = 1; p < text.size(); ++p)
        if (text.at(p - 1) == QChar::LineSeparator || (text.at(p) != QChar::LineSeparator && height(p + 1) > height(p) + 0.5))
            starts.append(p);
    return starts;
}

// Closing punctuation never starts a line of a notice: the character before
// it goes down with it, and nothing of the text is lost.
TEST_F(NoticeList, ClosingPunctuationStaysWithTheCharacterBeforeIt)
{
    const double width = 320 - Cell::kTextInset;
    const QList<QString> texts{
        QStringLiteral("周一鸣把你加为客户“华信建材有限公司”的参与人"),
        QStringLiteral("周一鸣把你加为商机“华信建材渠道合作项目1”的参与人"),
        QStringLiteral("王芳说：“这个客户下周二再做一次演示吧。”请准备"),
        QStringLiteral("王芳说：“这个客户下周二再做一次演示。”请准备好"),
        QStringLiteral("李四在客户“青禾贸易”下写了一条很长的记录，提到了你，请及时查看并回复，别让客户等太久。"),
        QStringLiteral("王芳把你加为联系人“江艳红”的参与人"),
    };
    bool moved = false;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QString shown = Cell::shownContent(text, width);
        EXPECT_EQ(QString(shown).remove(QChar::LineSeparator), text);
        moved = moved || shown != text;
        for (const qsizetype start : noticeLineStarts(shown, width)) {
            EXPECT_FALSE(QStringLiteral("”’）」』》，。、：；？！").contains(shown.at(start))) << start;
            EXPECT_NE(shown.at(start), QChar::LineSeparator) << start;
        }
    }
    // Some of these would start a line with it.
    EXPECT_TRUE(moved);

    // In the list, as the customer notice shows on a phone.
    notices.addNotice(CrmNoticeModel::notice(1, "3", "1", texts.first(), 0, "1", 3));
    Screen* screen = open(3);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(rows(screen), 1);
    Cell* cell = cellAt(screen, 0);
    ASSERT_NE(cell, nullptr);
    VKRichTextView* label = cell->contentLabel();
    ASSERT_DOUBLE_EQ(label->frame().width(), width);
    const QList<qsizetype> starts = noticeLineStarts(label->text(), label->frame().width());
    ASSERT_EQ(starts.size(), 2);
    EXPECT_EQ(label->text().mid(starts.at(1)).remove(QChar::LineSeparator), QStringLiteral("司”的参与人"));
    // The row holds both lines.
    const double needed = VKRichTextView::boundingRectWithSize(QSizeF(width, 10000), label->font(), label->text(), 0,
                                                               Qt::black, Qt::black)
                              .height();
    EXPECT_GE(label->frame().height(), needed);
    // Two lines, as many as the text takes without the separator.
    EXPECT_EQ(needed, VKRichTextView::boundingRectWithSize(QSizeF(width, 10000), label->font(), texts.first(), 0,
                                                           Qt::black, Qt::black)
                          .height());
    EXPECT_GE(cell->timeLabel()->frame().top(), label->frame().bottom());
    ScreenDriver::screenshot(QStringLiteral("notice-closing-quote.png"));
}

// Each kind of notice opens its screen with the notice's object.
TEST_F(NoticeList, ANoticeOpensWhatItSpeaksOf)
{
    struct Row {
        const char* objType;
        const char* noticeType;
        std::function<bool(UIViewController*)> check;
    };
    const QString id = QStringLiteral("7788");
    const Row table[] = {
        {"1", "1", [&](UIViewController* s) { auto* c = qobject_cast<ZQCustomerDetailViewController*>(s); return c && c->ID == id; }},
        {"2", "1", [&](UIViewController* s) { auto* c = qobject_cast<ZQContactDetailViewController*>(s); return c && c->ID == id; }},
        {"4", "12", [&](UIViewController* s) {
             auto* c = qobject_cast<ZQCreatBusiInputViewController*>(s);
             return c && c->ID == id && c->iBusinessStage == 5 && c->isEditor && c->isNotJumpNext && c->canNotSlideToPop() &&
                    c->iNotificationTime == QStringLiteral("2016-03-09 10:00");
         }},
        {"4", "13", [&](UIViewController* s) { auto* c = qobject_cast<ZQCreatBusiInputViewController*>(s); return c && c->iBusinessStage == 6; }},
        {"4", "5", [&](UIViewController* s) { auto* c = qobject_cast<ZQBusinessDetailViewController*>(s); return c && c->ID == id; }},
        {"35", "1", [&](UIViewController* s) {
             auto* c = qobject_cast<ZQPaymentListViewController*>(s);
             return c && c->opportunityID() == id && c->OpportunityModel() && c->OpportunityModel()->ID() == id &&
                    c->OpportunityModel()->EndDate() == QStringLiteral("2016-06-30") && c->OpportunityModel()->OwnerID() &&
                    c->OpportunityModel()->OwnerID()->Name() == QStringLiteral("王五");
         }},
        {"37", "1", [&](UIViewController* s) { auto* c = qobject_cast<ZQRecordDetailController*>(s); return c && c->recordID == id; }},
        {"41", "1", [&](UIViewController* s) { auto* c = qobject_cast<ZQTitleMyViewController*>(s); return c && c->iSelectIndex == 0; }},
        {"42", "1", [&](UIViewController* s) { auto* c = qobject_cast<ZQTitleMyViewController*>(s); return c && c->iSelectIndex == 1; }},
        {"99", "1", [&](UIViewController* s) { auto* c = qobject_cast<ZQProfileViewController*>(s); return c && c->userID() == id; }},
        {"210", "1", [&](UIViewController* s) { auto* c = qobject_cast<ZQBriefingDetailViewController*>(s); return c && c->iBriefingID == id; }},
    };
    int number = 0;
    for (const Row& row : table) {
        QJsonObject notice = CrmNoticeModel::notice(++number, "4", row.objType, QStringLiteral("通知一条"), 1, row.noticeType);
        notice.insert("ObjID", id);
        notice.insert("Time", "2016-03-09 10:00");
        notice.insert("EndDate", "2016-06-30");
        notice.insert("OwnerID", QJsonObject{{"ID", "9002"}, {"Name", "王五"}});
        notices.addNotice(notice);
    }
    Screen* screen = open(4);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(rows(screen), int(std::size(table)));
    // Newest first: the table's last row is the list's first.
    for (int i = 0; i < int(std::size(table)); ++i) {
        const Row& row = table[std::size(table) - 1 - i];
        SCOPED_TRACE(std::string(row.objType) + "/" + row.noticeType);
        screen->didSelectRowAtIndexPath(screen->tableView(), IndexPath(0, i));
        ASSERT_TRUE(pumpUntil([&] { return meTop() != screen && !meNavigation()->isTransitioning(); }));
        EXPECT_TRUE(row.check(meTop())) << meTop()->metaObject()->className();
        meNavigation()->popToViewController(screen, false);
        pumpUntil([&] { return meTop() == screen; });
        settle();
    }
}

// A notice of a kind that opens one object opens nothing without its id
// (missing, empty, blank or null), yet is read; the user's own titles need none.
TEST_F(NoticeList, ANoticeWithoutItsIdOpensNothing)
{
    const char* const kinds[][2] = {{"1", "1"}, {"2", "1"},  {"4", "5"},  {"4", "12"}, {"4", "13"},
                                    {"35", "1"}, {"37", "1"}, {"99", "1"}, {"210", "1"}};
    const QJsonValue ids[] = {QJsonValue::Undefined, QString(), QStringLiteral("  "), QJsonValue::Null};
    int number = 0;
    for (const auto& kind : kinds) {
        ++number;
        QJsonObject notice = CrmNoticeModel::notice(number, "4", kind[0], QStringLiteral("通知%1").arg(number), 0, kind[1]);
        notice.remove("ObjID");
        if (const QJsonValue id = ids[number % std::size(ids)]; !id.isUndefined())
            notice.insert("ObjID", id);
        notices.addNotice(notice);
    }
    QJsonObject titles = CrmNoticeModel::notice(++number, "4", "41", QStringLiteral("你的头衔"), 0);
    titles.remove("ObjID");
    notices.addNotice(titles);
    Screen* screen = open(4);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(rows(screen), number);
    const qsizetype depth = meNavigation()->viewControllers().size();
    // Newest first: the titles notice is row 0.
    for (int row = 1; row < number; ++row) {
        const auto notice = recordCast<ZQTarnNoticeListModel>(screen->dataArray()->at(row));
        SCOPED_TRACE((notice->ObjType() + "/" + notice->NoticeType()).toStdString());
        ASSERT_TRUE(ScreenDriverTables::tapRow(driver, screen->tableView(), IndexPath(0, row)));
        ASSERT_TRUE(pumpUntil([&] { return notice->IsRead() == 1; }));
        EXPECT_EQ(meNavigation()->viewControllers().size(), depth);
        EXPECT_EQ(meTop(), screen);
    }
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, screen->tableView(), IndexPath(0, 0)));
    auto* own = meTopIs<ZQTitleMyViewController>();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->iSelectIndex, 0);
    EXPECT_EQ(meNavigation()->viewControllers().size(), depth + 1);
}

TEST_F(NoticeList, AnUnreadNoticeIsMarkedReadAndLowersItsBoxOnce)
{
    notices.setUnread(QJsonArray{0, 0, 0, 2});
    notices.addNotice(CrmNoticeModel::notice(1, "4", "7", QStringLiteral("一条无处可去的通知"), 0));
    notices.addNotice(CrmNoticeModel::notice(2, "4", "0", QStringLiteral("只是告诉你一声"), 0));
    Screen* screen = open(4);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(rows(screen), 2);
    // Newest first: the "0" notice is row 0.
    Cell* plain = cellAt(screen, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->arrowView()->isHidden());
    EXPECT_FALSE(plain->isUserInteractionEnabled());
    EXPECT_FALSE(cellAt(screen, 1)->arrowView()->isHidden());

    NotificationSpy spy(QStringLiteral("modifyNotiNum"));
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, screen->tableView(), IndexPath(0, 1)));
    pump(300);
    EXPECT_EQ(meTop(), screen);
    EXPECT_EQ(tileCount(screen, 4), QStringLiteral("1"));
    EXPECT_EQ(spy.last().object.toMap(), (QVariantMap{{QStringLiteral("4"), QStringLiteral("1")}}));
    EXPECT_EQ(cellAt(screen, 1)->iconView()->image().name(), QStringLiteral("list_img_77_h"));
    EXPECT_EQ(cellAt(screen, 1)->contentLabel()->textColor(), Style::colorFromHex(QStringLiteral("#898989")));
    // A second tap changes nothing.
    const int posted = spy.count();
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, screen->tableView(), IndexPath(0, 1)));
    pump(300);
    EXPECT_EQ(tileCount(screen, 4), QStringLiteral("1"));
    EXPECT_EQ(spy.count(), posted);
    // The "0" notice takes no tap.
    driver.tapAt(ScreenDriver::screenPointOf(plain->contentLabel()));
    pump(300);
    EXPECT_EQ(tileCount(screen, 4), QStringLiteral("1"));
    EXPECT_EQ(spy.count(), posted);
}

TEST_F(NoticeList, ACountAtZeroStaysAtZero)
{
    notices.setUnread(QJsonArray{0, 0, 0, 0});
    notices.addNotice(CrmNoticeModel::notice(1, "1", "7", QStringLiteral("一条通知"), 0));
    Screen* screen = open(1);
    ASSERT_NE(screen, nullptr);
    screen->didSelectRowAtIndexPath(screen->tableView(), IndexPath(0, 0));
    pump(100);
    EXPECT_EQ(tileCount(screen, 1), QStringLiteral("0"));
    EXPECT_EQ(recordCast<ZQTarnNoticeListModel>(screen->dataArray()->at(0))->IsRead(), 1);
}

TEST_F(NoticeList, OnlyWebLinksOpenWithHttpPutInFront)
{
    notices.addNotice(CrmNoticeModel::notice(1, "4", "7", QStringLiteral("详情见 www.a.cn 或致电 13800000000"), 1));
    Screen* screen = open(4);
    ASSERT_NE(screen, nullptr);
    Cell* cell = cellAt(screen, 0);
    ASSERT_NE(cell, nullptr);
    VKRichTextView* label = cell->contentLabel();
    label->repaint();
    pump(50);
    QRectF linkRect;
    for (const auto& [rect, run] : label->runRects())
        if (run && run->url().contains(QStringLiteral("www.a.cn")))
            linkRect = rect;
    ASSERT_FALSE(linkRect.isEmpty());
    driver.tapAt(ScreenDriver::screenPointOf(label, linkRect.center()));
    pump(300);
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), QList<QUrl>{QUrl(QStringLiteral("http://www.a.cn"))});
    // The phone number is no link: a tap on it opens nothing.
    const qsizetype opened = UIApplication::sharedApplication().openedURLs().size();
    driver.tapAt(ScreenDriver::screenPointOf(label, QPointF(label->bounds().width() - 20, 8)));
    pump(300);
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs().size(), opened);
}

// A notice ends as its sender wrote it: on its one line whatever its last
// character, and with the mark after a link shown after its "网页链接",
// while the link opens without the mark.
TEST_F(NoticeList, ANoticeKeepsItsEndingOnItsLine)
{
    struct Ending {
        QString content;
        QString shown;
    };
    const QList<Ending> endings{
        {QStringLiteral("进度 1/2/"), QStringLiteral("进度 1/2/")},
        {QStringLiteral("文件在 D:\\资料\\"), QStringLiteral("文件在 D:\\资料\\")},
        {QStringLiteral("明天见 "), QStringLiteral("明天见 ")},
        {QStringLiteral("客户已签约"), QStringLiteral("客户已签约")},
        {QStringLiteral("客户已签约😀"), QStringLiteral("客户已签约😀")},
        {QStringLiteral("(见 http://z.cn/p3)"), QStringLiteral("(见 网页链接)")},
        {QStringLiteral("见 www.y.cn/p1."), QStringLiteral("见 网页链接.")},
    };
    for (qsizetype i = 0; i < endings.size(); ++i)
        notices.addNotice(CrmNoticeModel::notice(int(i) + 1, "4", "7", endings.at(i).content, 1));
    Screen* screen = open(4);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(rows(screen), endings.size());
    const double oneLine = Cell::textHeightFor(QStringLiteral("1"), 320);
    for (int row = 0; row < rows(screen); ++row) {
        ASSERT_TRUE(ScreenDriverTables::scrollToRow(screen->tableView(), IndexPath(0, row)));
        pump(50);
        Cell* cell = cellAt(screen, row);
        ASSERT_NE(cell, nullptr);
        VKRichTextView* label = cell->contentLabel();
        label->repaint();
        const auto ending = std::find_if(endings.cbegin(), endings.cend(),
                                         [&](const Ending& e) { return e.content == label->text(); });
        ASSERT_NE(ending, endings.cend()) << label->text().toStdString();
        SCOPED_TRACE(ending->content.toStdString());
        EXPECT_EQ(label->showText(), ending->shown);
        EXPECT_DOUBLE_EQ(label->frame().height(), oneLine);
        EXPECT_DOUBLE_EQ(screen->heightForRowAtIndexPath(screen->tableView(), IndexPath(0, row)), oneLine + 40);
    }
    ASSERT_TRUE(ScreenDriverTables::scrollToRow(screen->tableView(), IndexPath(0, 0)));
    pump(50);
    ScreenDriver::screenshot(QStringLiteral("notice-text-endings.png"));

    VKRichTextView* bracketed = nullptr;
    for (int row = 0; row < rows(screen) && !bracketed; ++row)
        if (Cell* cell = cellAt(screen, row); cell && cell->contentLabel()->text().startsWith(QLatin1Char('(')))
            bracketed = cell->contentLabel();
    ASSERT_NE(bracketed, nullptr);
    QRectF linkRect;
    for (const auto& [rect, run] : bracketed->runRects())
        if (run)
            linkRect = rect;
    ASSERT_FALSE(linkRect.isEmpty());
    driver.tapAt(ScreenDriver::screenPointOf(bracketed, linkRect.center()));
    pumpUntil([] { return !UIApplication::sharedApplication().openedURLs().isEmpty(); });
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), QList<QUrl>{QUrl(QStringLiteral("http://z.cn/p3"))});
}

TEST_F(NoticeList, ReadAllNeedsATimestampAndTellsTheHomePageEveryBoxIsRead)
{
    // Before any reply: nothing is sent.
    FakeHold* list = backend.hold(QString::fromLatin1(CrmNoticeModel::kListPath));
    Screen* screen = open(2, true, false);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(list->waitHeld());
    screen->haveAllRead();
    // Whatever it sent has arrived once every request is answered.
    list->release();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(backend.requestsTo(QString::fromLatin1(CrmNoticeModel::kReadAllPath)).isEmpty());
    const QString timestamp = screen->currentTimestamp();
    ASSERT_FALSE(timestamp.isEmpty());

    // A refused read-all posts nothing.
    NotificationSpy spy(QStringLiteral("modifyNotiNum"));
    notices.failNext(QString::fromLatin1(CrmNoticeModel::kReadAllPath));
    ASSERT_TRUE(driver.tap(QStringLiteral("全部已读")));
    settle();
    EXPECT_EQ(spy.count(), 0);
    // The refusal's message holds the touches until it goes.
    pumpUntil([&] { return driver.toastText().isEmpty() && driver.topAlert() == nullptr; });

    const qsizetype lists = listRequests().size();
    ASSERT_TRUE(driver.tap(QStringLiteral("全部已读")));
    settle();
    const auto sent = backend.requestsTo(QString::fromLatin1(CrmNoticeModel::kReadAllPath));
    ASSERT_EQ(sent.size(), 2);
    const QJsonObject param = CrmModel::paramOf(sent.last());
    EXPECT_EQ(param.value("timestamp").toString(), timestamp);
    EXPECT_EQ(param.value("page").toInt(-1), 0);
    EXPECT_EQ(param.value("rowsPerPage").toInt(-1), 0);
    EXPECT_FALSE(param.contains("box"));
    ASSERT_TRUE(pumpUntil([&] { return listRequests().size() > lists; }));
    EXPECT_EQ(lastListParam().value("page").toInt(), 1);
    bool allRead = false;
    for (const auto& entry : spy.entries())
        allRead = allRead || entry.object.toMap() == QVariantMap{{QStringLiteral("5"), QStringLiteral("0")}};
    EXPECT_TRUE(allRead);
}

TEST_F(NoticeList, LeavingHandsBackTheCountsAsTheyStand)
{
    notices.setUnread(QJsonArray{5, 3, 0, 1});
    notices.addNotices(QStringLiteral("2"), 2);
    Screen* screen = open(2);
    ASSERT_NE(screen, nullptr);
    screen->didSelectRowAtIndexPath(screen->tableView(), IndexPath(0, 0));
    screen->didSelectRowAtIndexPath(screen->tableView(), IndexPath(0, 1));
    pump(50);
    handedBack.clear();
    meNavigation()->popViewController(false);
    pump(100);
    ASSERT_FALSE(handedBack.isEmpty());
    EXPECT_EQ(handedBack.last(), (QVariantList{5, QStringLiteral("1"), 0, 1}));
}

TEST_F(NoticeList, AShortUnreadListReadsZeroForTheMissingBoxes)
{
    notices.setUnread(QJsonArray{2, 6});
    NotificationSpy spy(QStringLiteral("modifyNotiNum"));
    Screen* screen = open(3);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(tileCount(screen, 1), QStringLiteral("2"));
    EXPECT_EQ(tileCount(screen, 2), QStringLiteral("6"));
    EXPECT_EQ(tileCount(screen, 3), QStringLiteral("0"));
    EXPECT_EQ(tileCount(screen, 4), QStringLiteral("0"));
    EXPECT_EQ(spy.count(), 0);
    handedBack.clear();
    meNavigation()->popViewController(false);
    pump(100);
    ASSERT_FALSE(handedBack.isEmpty());
    EXPECT_EQ(handedBack.last().size(), 2);
}

TEST_F(NoticeList, TheProfilesNoticeItemOpensBoxThreeWithoutABlock)
{
    signInProfile();
    ZQProfileViewController* me = openMeTab();
    ASSERT_NE(me, nullptr);
    me->notificationList();
    auto* screen = meTopIs<Screen>();
    ASSERT_NE(screen, nullptr);
    settle();
    EXPECT_EQ(screen->notiType, 3);
    EXPECT_EQ(lastListParam().value("box").toString(), QStringLiteral("3"));
    meNavigation()->popViewController(false);
    pump(100);
    EXPECT_TRUE(handedBack.isEmpty());
}

} // namespace
