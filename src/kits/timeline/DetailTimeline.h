#pragma once

#include "records/ZQRecord.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class WFMessageBody;
class YMTextData;
class UIView;
class WFReplyBody;

// The timeline under a detail screen's header: the rows of the shown
// segment in the order received (the summary's page, then each further
// page), their layout records with the heights measured once per rebuild,
// and the day sections the table shows, newest day first. Main thread.
class DetailTimeline final {
public:
    // The screen the timeline belongs to: the customer's record rows are
    // taller (they carry a line naming the record's source object), and so
    // are the home feed's, whose days are the first ten characters of a
    // record's date with a day's rows newest first.
    enum class Screen { Customer, Deal, Contact, Home };

    explicit DetailTimeline(Screen screen) : screen_(screen) {}

    QList<std::shared_ptr<WFMessageBody>> contentDataSource;
    QList<std::shared_ptr<YMTextData>> tableDataSource;
    QHash<QString, QList<std::shared_ptr<YMTextData>>> dataDict;
    QStringList sections;

    // One server record as a row. The source object's fields (label, name,
    // id, type and account) are kept only `withOrigin`; otherwise they stay
    // unset.
    static std::shared_ptr<WFMessageBody> rowFromRecord(const RecordPtr& record, bool withOrigin);
    // One server dynamic as a row: its day, time and week, its type (`Ico`)
    // and its detail items in order; no author, text, pictures or likes.
    static std::shared_ptr<WFMessageBody> rowFromDynamic(const RecordPtr& dynamic);

    // Empties the rows, the layout records and the sections (the sections'
    // keys stay until the next grouping, as nothing reads them between).
    void clear();
    // Counts the rebuilds from scratch (clear): a page asked for before one
    // does not belong to the rows after it.
    quint64 generation() const { return generation_; }
    // Appends the records of `list` (null: none) as rows.
    void appendRecords(const ListPtr& list, bool withOrigin);
    // Appends the dynamics of `list` (null: none) as rows.
    void appendDynamics(const ListPtr& list);

    // Builds a new layout record for every row and measures it for the
    // segment: records in the width `width` of the screen's view, dynamics
    // in the width of the main screen; then groups them into days.
    void loadTextData(bool dynamics, float width);
    // A further page: the rows appended since the last build get their
    // layout records and go into their days where loadTextData would put
    // them; the rows built before keep theirs, folded again as every load
    // shows them. With no rows built, it is loadTextData.
    void loadPageTextData(bool dynamics, float width);
    // One page of a paged feed as its reply brings it (`list`, null: none):
    // the first page (`first`) starts the timeline again from its own rows;
    // a further page appends its rows (records with their origin
    // `withOrigin`, or dynamics) and lays out only them (loadPageTextData).
    // An empty further page changes nothing.
    void takePage(const ListPtr& list, bool first, bool dynamics, bool withOrigin, float width);
    // Regroups tableDataSource into dataDict and sections: a day's rows in
    // arrival order, days newest first (a row without a day goes into the
    // day keyed "", shown last).
    void sortSection();

    // The layout record at `row` of day `section`; null outside the table.
    std::shared_ptr<YMTextData> rowAt(int section, int row) const;
    int rowCount(int section) const;

    // The height of a row of the records segment on this screen, from the
    // values its layout record cached.
    float recordRowHeight(const YMTextData& data) const;
    // The height of a dynamics row.
    static float dynamicRowHeight(const YMTextData& data);
    // The height of `row` of day `section` in the shown segment; 0 with no days.
    float rowHeight(int section, int row, bool dynamics) const;

    // A day header's text: the day and the week of its first row.
    QString dayTitle(int section) const;
    // The day header of `section`, `width` wide; with a 0.5-point light
    // border where the screen's strip has one (the home and detail feeds).
    UIView* dayHeader(int section, double width, bool bordered = false) const;

    // What the record detail screen reports back, applied to the record
    // `recordID` (once: a liker already there, or a comment whose id is, is
    // not added twice). False when nothing changed; the caller rebuilds.
    bool addLiker(const QString& recordID, const QVariant& liker);
    bool removeLiker(const QString& recordID, const QVariant& liker);
    bool addComment(const QString& recordID, const QVariant& comment);
    // The row of the record `recordID` among the rows built; null: none.
    std::shared_ptr<YMTextData> rowOfRecord(const QString& recordID) const;
    // Takes the record `recordID` and its row out and regroups the days (a
    // day left without rows goes with its header).
    void removeRecord(const QString& recordID);
    // Measures the comment lines (`comments`) or the like line of `data`
    // again in `width`, from emptied caches.
    static void remeasure(YMTextData& data, bool comments, float width);
    // True for a comment the signed-in user wrote.
    static bool byLoginUser(const WFReplyBody& comment);
    // The record `recordID` among the loaded ones; null: none.
    std::shared_ptr<WFMessageBody> recordOf(const QString& recordID) const;

    static constexpr float kDayHeaderHeight = 36;

private:
    // The key of the day `data` goes into.
    QString dayOf(const YMTextData& data) const;
    // Puts a new row into its day (a new day into its place among the days).
    void placeRow(const std::shared_ptr<YMTextData>& data);

    Screen screen_;
    quint64 generation_ = 0;
    // The fold count of the rows built since the last whole build: a further
    // page raises it to fold every row shown again.
    std::shared_ptr<quint64> foldings_ = std::make_shared<quint64>(0);
};
