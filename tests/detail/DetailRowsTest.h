/*
 * Opens a detail screen on a known timeline of three records and gives tests the means to find a
 * record, scroll to it, touch its comments and check what was sent. openRows stores the records
 * before it pushes the screen, then settled waits for head, rows, requests and the refresh header
 * in turn. Records are addressed by id and their position is looked up anew through pathOf on each
 * use, since rows can move or vanish during a test. The row helpers scroll the table as a side
 * effect, so a cell or line fetched earlier should be looked up again after another helper has
 * run.
 */
#pragma once

#include "DetailAppTest.h"

#include "detail/DetailFrame.h"
#include "kits/timeline/WFMessageBody.h"
#include "kits/timeline/WFTextView.h"
#include "kits/timeline/YMTableViewCell.h"
#include "kits/timeline/YMTextData.h"
#include "records/WXClickModel.h"
#include "ui/NSAttributedString.h"
#include "ui/RefreshHeader.h"
#include "ui/UITableView.h"

#include <QJsonArray>
#include <QJsonObject>

// The detail screens with a timeline of three records on two days, as the
// signed-in manager (王经理) sees them:
//   r1 (2016-03-08) the manager's own, deletable, at "星河大厦", from deal
//      d5, with the manager's comment m1 "我的评论" and 张三's m2 "张三的评论";
//   r2 (2016-03-08) 张三's, long (folded), two pictures, 李四's comment m3;
//   r3 (2016-03-07) the manager's own, deletable, liked by 张三 and the
//      manager, at a place without name: the only record of its day.
class DetailRowsTest : public DetailAppTest {
protected:
    void SetUp() override
    {
        // The base runs first, and `me` must be filled before mine() or records() is called: the
        // manager's own records and comments carry this id as their owner.
        DetailAppTest::SetUp();
        me = platform.user(kManager).muid;
    }

    static QJsonObject person(const QString& id, const QString& name)
    {
        return QJsonObject{{QStringLiteral("ID"), id}, {QStringLiteral("Name"), name}};
    }
    static QJsonObject comment(const QString& id, const QJsonObject& owner, const QString& text)
    {
        return QJsonObject{{QStringLiteral("ID"), id},
                           {QStringLiteral("Content"), text},
                           {QStringLiteral("Time"), QStringLiteral("2016-03-08 18:00")},
                           {QStringLiteral("OwnerID"), owner}};
    }
    static QJsonObject timeOf(const QString& date, const QString& week)
    {
        // The three texts agree with one another: for "2016-03-08" the detail time becomes
        // "2016-03-08 10:00".
        return QJsonObject{{QStringLiteral("Date"), date},
                           {QStringLiteral("Time"), QStringLiteral("10:00")},
                           {QStringLiteral("DetailTime"), date + QStringLiteral(" 10:00")},
                           {QStringLiteral("Week"), week}};
    }
    QJsonObject zhang() const { return person(QStringLiteral("u2"), QStringLiteral("张三")); }
    QJsonObject mine() const { return person(me, QStringLiteral("王经理")); }

    QJsonArray records() const
    {
        // 29 * 9 = 261 characters without a break, the text that makes r2 the folded record.
        const QString longText = QString(29 * 9, QChar(u'长'));
        // r1 has "IsFavour" 0 and no "Like" list, so a test that likes it starts from nothing.
        QJsonObject r1{
            {QStringLiteral("ID"), QStringLiteral("r1")},
            {QStringLiteral("Content"), QStringLiteral("我的拜访")},
            {QStringLiteral("OwnerID"), mine()},
            {QStringLiteral("Time"),
             timeOf(QStringLiteral("2016-03-08"), QStringLiteral("星期二"))},
            {QStringLiteral("CanDel"), QStringLiteral("1")},
            {QStringLiteral("IsFavour"), QStringLiteral("0")},
            {QStringLiteral("Address"), QStringLiteral("上海市浦东新区世纪大道1号")},
            {QStringLiteral("AddrName"), QStringLiteral("星河大厦")},
            {QStringLiteral("Lat"), QStringLiteral("31.2")},
            {QStringLiteral("Lng"), QStringLiteral("121.5")},
            {QStringLiteral("From"), QJsonObject{{QStringLiteral("Label"), QStringLiteral("生意")},
                                                 {QStringLiteral("Name"), QStringLiteral("大单")},
                                                 {QStringLiteral("ObjID"), QStringLiteral("d5")},
                                                 {QStringLiteral("ObjType"), QStringLiteral("4")}}},
            {QStringLiteral("Comment"),
             QJsonArray{comment(QStringLiteral("m1"), mine(), QStringLiteral("我的评论")),
                        comment(QStringLiteral("m2"), zhang(), QStringLiteral("张三的评论"))}}};
        QJsonObject r2{
            {QStringLiteral("ID"), QStringLiteral("r2")},
            {QStringLiteral("Content"), longText},
            {QStringLiteral("OwnerID"), zhang()},
            {QStringLiteral("Time"),
             timeOf(QStringLiteral("2016-03-08"), QStringLiteral("星期二"))},
            {QStringLiteral("CanDel"), QStringLiteral("0")},
            {QStringLiteral("File"),
             QJsonArray{QJsonObject{{QStringLiteral("ImgPath"), QStringLiteral("/p/1.jpg")}},
                        QJsonObject{{QStringLiteral("ImgPath"), QStringLiteral("/p/2.jpg")}}}},
            {QStringLiteral("Comment"),
             QJsonArray{comment(QStringLiteral("m3"),
                                person(QStringLiteral("u3"), QStringLiteral("李四")),
                                QStringLiteral("李四的评论"))}}};
        // "IsFavour" 1 has to agree with the manager's entry in "Like". "AddrName", "Lat" and
        // "Lng" are left out, so the address is the one thing known about the place.
        QJsonObject r3{{QStringLiteral("ID"), QStringLiteral("r3")},
                       {QStringLiteral("Content"), QStringLiteral("唯一的一条")},
                       {QStringLiteral("OwnerID"), mine()},
                       {QStringLiteral("Time"),
                        timeOf(QStringLiteral("2016-03-07"), QStringLiteral("星期一"))},
                       {QStringLiteral("CanDel"), QStringLiteral("1")},
                       {QStringLiteral("IsFavour"), QStringLiteral("1")},
                       {QStringLiteral("Address"), QStringLiteral("无名之地")},
                       {QStringLiteral("Like"), QJsonArray{zhang(), mine()}}};
        return QJsonArray{r1, r2, r3};
    }

    // The screen of `kind` (0 customer, 1 deal, 2 contact) for a new object
    // with the three records, its first page shown.
    DetailFrame* openRows(int kind, const QString& id)
    {
        if (!onCrmRoot())
            return nullptr;
        // The records must be in the service before openDetail pushes the screen, because the
        // first page is read once the screen is up.
        crm.setObjectRecords(kind, id, records());
        auto* screen = qobject_cast<DetailFrame*>(openDetail(kind, id));
        if (!screen || !settled(screen))
            return nullptr;
        return screen;
    }
    bool settled(DetailFrame* screen)
    {
        // The waits run in order and the first that times out ends the chain with false. Rows can
        // be there while requests are still open, and the refresh header can still be turning
        // after the last answer; a touch in that state could hit a table about to reload. A table
        // without a refresh header passes the last wait at once.
        return pumpUntil([&] {
                   return screen->headModel != nullptr &&
                          screen->timeline().tableDataSource.size() > 0;
               }) &&
               loaded() && pumpUntil([&] {
                   return !screen->tableView()->refreshHeader() ||
                          !screen->tableView()->refreshHeader()->isRefreshing();
               });
    }
    // Where the record `id` shows now; (-1, -1) when it does not.
    static IndexPath pathOf(DetailFrame* screen, const QString& id)
    {
        // Searches section by section, row by row, and returns the first match, so an id that
        // occurred twice would give its upper row.
        const DetailTimeline& timeline = screen->timeline();
        for (int s = 0; s < timeline.sections.size(); ++s)
            for (int r = 0; r < timeline.rowCount(s); ++r)
                if (timeline.rowAt(s, r)->messageBody()->posterID() == id)
                    return IndexPath{s, r};
        return IndexPath{-1, -1};
    }
    static std::shared_ptr<YMTextData> rowOf(DetailFrame* screen, const QString& id)
    {
        // For a record that is not shown, (-1, -1) goes on to rowAt, and bodyOf checks the result
        // for null before it reads from it.
        const IndexPath path = pathOf(screen, id);
        return screen->timeline().rowAt(path.section, path.row);
    }
    static std::shared_ptr<WFMessageBody> bodyOf(DetailFrame* screen, const QString& id)
    {
        const auto row = rowOf(screen, id);
        return row ? row->messageBody() : nullptr;
    }
    // The row of record `id`, scrolled so that its top shows below the bar.
    YMTableViewCell* cellOf(DetailFrame* screen, const QString& id)
    {
        const IndexPath path = pathOf(screen, id);
        if (path.section < 0)
            return nullptr;
        UITableView* table = screen->tableView();
        // Sets the offset 164 points short of the row's top: a row that starts at y 900 gives
        // offset 736 and shows 164 points below the table's upper edge.
        table->setContentOffset(QPointF(0, table->rectForRowAtIndexPath(path).y() - 164));
        pump(30);
        // The cell is asked for only after the pump, when the table has laid out the rows for the
        // new offset.
        return qobject_cast<YMTableViewCell*>(table->cellForRowAtIndexPath(path));
    }
    // Scrolls the table so that `view`, inside a row, shows mid-screen.
    void reveal(DetailFrame* screen, UIView* view)
    {
        UITableView* table = screen->tableView();
        // The distance from the wanted height is added to the present offset. With offset 200 and
        // the view at screen y 700 the new offset is 200 + 700 - 300 = 600, which moves the view
        // up to y 300.
        table->setContentOffset(
            QPointF(0, table->contentOffset().y() + ScreenDriver::screenPointOf(view).y() - 300));
        pump(30);
    }
    // The comment line of the row that shows `text`.
    static WFTextView* commentLine(YMTableViewCell* cell, const QString& text)
    {
        if (!cell)
            return nullptr;
        // The first line that contains the text wins, so it must be specific: "的评论" would fit both
        // comments of r1, "张三的评论" just m2.
        for (WFTextView* line : cell->ymTextArray())
            if (line->newString().contains(text))
                return line;
        return nullptr;
    }
    // A finger on `part` of the comment line showing it (not on a name).
    bool tapComment(DetailFrame* screen, const QString& id, const QString& part)
    {
        WFTextView* line = commentLine(cellOf(screen, id), part);
        if (!line)
            return false;
        reveal(screen, line);
        // The scroll in reveal can make the table replace its cells, so the line found before may
        // no longer be the one on screen. It is looked up a second time before its position is
        // used.
        line = commentLine(qobject_cast<YMTableViewCell*>(
                               screen->tableView()->cellForRowAtIndexPath(pathOf(screen, id))),
                           part);
        if (!line)
            return false;
        // commentLine matched on this same text, so indexOf finds it and the range is valid. Text
        // that wraps gives several rectangles, and the finger goes to the centre of the first.
        const QList<QRectF> rects = line->getSelectedCGRectWithClickRange(
            NSRange{int(line->newString().indexOf(part)), int(part.size())});
        if (rects.isEmpty())
            return false;
        driver.tapAt(ScreenDriver::screenPointOf(line, rects.first().center()));
        pump(50);
        // True means that the touch was made, not that something opened; the caller has to check
        // the effect.
        return true;
    }
    // The comment lines of record `id` as its row shows them.
    QStringList commentsShown(DetailFrame* screen, const QString& id)
    {
        // An empty list can mean a record without comments as well as a row that could not be
        // shown.
        QStringList lines;
        if (YMTableViewCell* cell = cellOf(screen, id))
            for (WFTextView* line : cell->ymTextArray())
                lines.append(line->newString());
        return lines;
    }
    // The likers of record `id`, in order.
    static QStringList likers(DetailFrame* screen, const QString& id)
    {
        QStringList names;
        // A record that is not shown gives an empty list, the same as one without likes.
        if (const auto body = bodyOf(screen, id))
            for (const QVariant& like : *body->posterFavour())
                names.append(recordCast<WXClickModel>(like)->Name());
        return names;
    }
    QString param(const char* path, const char* key, int from = 0) const
    {
        const QList<RecordedRequest> sent = backend.requestsTo(QString::fromLatin1(path));
        if (sent.size() <= from)
            return QStringLiteral("<none>");
        return CrmModel::paramOf(sent.last()).value(QString::fromLatin1(key)).toString();
    }
    qsizetype sentTo(const char* path) const
    {
        return backend.requestsTo(QString::fromLatin1(path)).size();
    }
    // Waits until `path` got `count` requests in all and their answers are in.
    bool answered(const char* path, qsizetype count = 1)
    {
        // `count` is a total over the whole recording, so after one earlier request to the same
        // path a test must wait for 2. Otherwise the old request would satisfy it at once.
        return pumpUntil([&] { return sentTo(path) >= count; }) && loaded();
    }

    QString me;
};
