/*
 * Turns server records and dynamics into table rows grouped by day, and computes the heights and
 * headers a table needs to show them. Data moves in three steps: list elements become message
 * bodies, each body gets a measured layout record, and the layout records are sorted into days.
 * Appending bodies alone shows nothing; a load must follow, and takePage runs the steps in that
 * order. The body list and the layout list run in parallel by index, which lets a further page
 * find what it still has to build. Likes and comments change the bodies only, so the row concerned
 * must be measured again afterwards.
 */
#include "kits/timeline/DetailTimeline.h"

#include "kits/timeline/RecordActions.h"
#include "kits/timeline/WFMessageBody.h"
#include "kits/timeline/WFReplyBody.h"
#include "kits/timeline/YMTextData.h"
#include "records/WXClickModel.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQCustomerModel.h"
#include "server/TarnUserManager.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

#include <algorithm>

// Starts from the body RecordActions makes and then settles its origin. With an origin wanted and
// present, only the account is added here; without either, all five origin fields are reset to
// null strings, so nothing bodyFromRecord filled in remains.
std::shared_ptr<WFMessageBody> DetailTimeline::rowFromRecord(const RecordPtr& record, bool withOrigin)
{
    std::shared_ptr<WFMessageBody> body = RecordActions::bodyFromRecord(record);
    const auto r = recordCast<ZQCustomRecordModel>(record);
    const auto from = r ? r->From() : nullptr;
    if (withOrigin && from) {
        body->setFromAccount(from->Account());
    } else {
        body->setFromLabel(QString());
        body->setFromName(QString());
        body->setFromObjID(QString());
        body->setFromObjType(QString());
        body->setFromAccount(QString());
    }
    return body;
}

// A value that is not a ZQCustomRecordModel still gives a body, only an unfilled one, so
// appendDynamics adds exactly one row for each list element.
std::shared_ptr<WFMessageBody> DetailTimeline::rowFromDynamic(const RecordPtr& dynamic)
{
    auto body = std::make_shared<WFMessageBody>();
    const auto d = recordCast<ZQCustomRecordModel>(dynamic);
    if (!d)
        return body;
    if (const auto time = d->Time()) {
        body->setPosterDate(time->Date());
        body->setPosterShortDate(time->Time());
        body->setPosterDetailDate(time->DetailTime());
        // Replaces a null week with an empty, non-null string.
        body->setWeek(time->Week().isEmpty() ? QStringLiteral("") : time->Week());
    }
    body->setDynamicType(d->Ico());
    body->setPosterPostImage(ZQRecord::newList());
    // The body's own likes and dynamics lists are new and empty already.
    const ListPtr detail = d->Detail();
    if (detail && !detail->isEmpty())
        body->setPosterDynamics(ZQRecord::copyList(detail));
    return body;
}

void DetailTimeline::appendDynamics(const ListPtr& list)
{
    if (!list)
        return;
    for (const QVariant& element : *list)
        contentDataSource.append(rowFromDynamic(variantRecord(element)));
}

void DetailTimeline::clear()
{
    // Only this function raises the number; further pages leave it alone, so a page requested
    // before another page arrived still counts as current.
    ++generation_;
    contentDataSource.clear();
    tableDataSource.clear();
    dataDict.clear();
}

void DetailTimeline::appendRecords(const ListPtr& list, bool withOrigin)
{
    if (!list)
        return;
    for (const QVariant& element : *list)
        contentDataSource.append(rowFromRecord(variantRecord(element), withOrigin));
}

namespace {

// A new layout record of `body`, measured for the segment.
std::shared_ptr<YMTextData> measuredRow(const std::shared_ptr<WFMessageBody>& body, bool dynamics, float width,
                                        float screenWidth, const std::shared_ptr<quint64>& foldings)
{
    // The heights are stored in the layout record here, so the row height functions only add up
    // cached numbers while the table scrolls. A change of width therefore needs a new load or
    // remeasure.
    auto data = std::make_shared<YMTextData>();
    data->setMessageBody(body);
    data->setFoldGroup(foldings);
    if (dynamics) {
        data->setDynamicHeight(data->calculateDynamicHeightWithWidth(screenWidth - 117));
    } else {
        data->measureShuoshuo(width);
        data->setReplyHeight(data->calculateReplyHeightWithWidth(width));
        data->setFavourHeight(data->calculateFavourHeightWithWidth(width));
    }
    return data;
}

// A layout record without a body gives a null date, which dayOf turns into the empty key.
QString posterDateOf(const YMTextData& data)
{
    const auto body = data.messageBody();
    return body ? body->posterDate() : QString();
}

// Newest day first; the day without a key sorts below every date.
bool newerDay(const QString& a, const QString& b) { return QString::localeAwareCompare(b, a) < 0; }

// The home feed's rows of a day, newest first.
bool newerRow(const std::shared_ptr<YMTextData>& a, const std::shared_ptr<YMTextData>& b)
{
    return QString::localeAwareCompare(posterDateOf(*b), posterDateOf(*a)) < 0;
}

} // namespace

void DetailTimeline::loadTextData(bool dynamics, float width)
{
    // The rows are rebuilt from contentDataSource, so layout records handed out earlier by rowAt
    // are no longer the ones in the table.
    tableDataSource.clear();
    tableDataSource.reserve(contentDataSource.size());
    // The rows dropped keep their fold; the new ones fold together.
    foldings_ = std::make_shared<quint64>(0);
    const float screenWidth = float(UIScreen::mainScreen().bounds().width());
    for (const auto& body : contentDataSource)
        tableDataSource.append(measuredRow(body, dynamics, width, screenWidth, foldings_));
    sortSection();
}

void DetailTimeline::loadPageTextData(bool dynamics, float width)
{
    // Without rows built there is nothing to add to (and the days may still
    // be an emptied timeline's): the page is the whole timeline.
    const qsizetype built = tableDataSource.size();
    // More rows than bodies means the two lists no longer match by index, so the tail cannot be
    // picked out and everything is built again.
    if (built == 0 || built > contentDataSource.size()) {
        loadTextData(dynamics, width);
        return;
    }
    // Every load has shown the rows folded; the rows kept stay so. One raise
    // of their shared count does it, where a pass over every row shown made
    // each page cost more than the one before.
    ++*foldings_;
    const float screenWidth = float(UIScreen::mainScreen().bounds().width());
    // Row i belongs to body i, so the bodies from index `built` on are those without a row. With
    // 20 rows built and 30 bodies, the loop handles 20 to 29.
    for (qsizetype i = built; i < contentDataSource.size(); ++i) {
        auto data = measuredRow(contentDataSource.at(i), dynamics, width, screenWidth, foldings_);
        tableDataSource.append(data);
        placeRow(data);
    }
}

// A first page with a null or empty list still clears and loads, which leaves an empty timeline.
// Only a further page may return early.
void DetailTimeline::takePage(const ListPtr& list, bool first, bool dynamics, bool withOrigin, float width)
{
    if (first)
        clear();
    else if (!list || list->isEmpty())
        return;
    if (dynamics)
        appendDynamics(list);
    else
        appendRecords(list, withOrigin);
    if (first)
        loadTextData(dynamics, width);
    else
        loadPageTextData(dynamics, width);
}

QString DetailTimeline::dayOf(const YMTextData& data) const
{
    // The home feed's day is the date's first ten characters (a shorter
    // date is its own day).
    const QString key = screen_ == Screen::Home ? posterDateOf(data).left(10) : posterDateOf(data);
    return key.isNull() ? QStringLiteral("") : key;
}

// Gives the same grouping as sortSection for one row without sorting again. It relies on sections
// being in newest-first order and holding the same keys as dataDict, which is not so between clear
// and the next full load; loadPageTextData goes to the full load in that case.
void DetailTimeline::placeRow(const std::shared_ptr<YMTextData>& data)
{
    const QString key = dayOf(*data);
    auto day = dataDict.find(key);
    if (day == dataDict.end()) {
        // upper_bound finds the first day older than the key. With days "c" and "a", the key "b"
        // goes in at index 1, between them.
        sections.insert(std::upper_bound(sections.cbegin(), sections.cend(), key, newerDay), key);
        day = dataDict.insert(key, {});
    }
    // After the rows that are as new: as a stable sort of the arrivals.
    if (screen_ == Screen::Home)
        day->insert(std::upper_bound(day->cbegin(), day->cend(), data, newerRow), data);
    else
        day->append(data);
}

void DetailTimeline::sortSection()
{
    dataDict.clear();
    // All rows of a day share their key: they stay in arrival order.
    for (const auto& data : tableDataSource)
        dataDict[dayOf(*data)].append(data);
    if (screen_ == Screen::Home) {
        for (auto& day : dataDict)
            std::stable_sort(day.begin(), day.end(), newerRow);
    }
    // A hash returns its keys in no useful order, so the days must be sorted before section
    // numbers mean anything.
    sections = dataDict.keys();
    std::stable_sort(sections.begin(), sections.end(), newerDay);
}

// Both steps are checked because sections can still list days after clear has emptied dataDict;
// such a section gives null instead of a row.
std::shared_ptr<YMTextData> DetailTimeline::rowAt(int section, int row) const
{
    if (section < 0 || section >= sections.size())
        return nullptr;
    const auto day = dataDict.constFind(sections.at(section));
    if (day == dataDict.constEnd() || row < 0 || row >= day->size())
        return nullptr;
    return day->at(row);
}

// For a key no longer in dataDict, value() gives an empty list, so the count is 0 and agrees with
// rowAt.
int DetailTimeline::rowCount(int section) const
{
    if (section < 0 || section >= sections.size())
        return 0;
    return int(dataDict.value(sections.at(section)).size());
}

// Adds cached parts to a base for the screen. For example, on Customer with replies 40 high,
// images 80, both text and pictures, folded text 60, likes 20, islessLimit true, no voice and two
// reply entries: 105 + 40 + 80 + 5 + 60 + 30 + 20 + 8 - 4 = 344.
float DetailTimeline::recordRowHeight(const YMTextData& data) const
{
    float height = screen_ == Screen::Customer || screen_ == Screen::Home ? 105.0F : 80.0F;
    height += data.replyHeight() + data.showImageHeight();
    const bool hasText = !data.showShuoShuo().isEmpty();
    const bool hasPictures = data.showImageArray() && !data.showImageArray()->isEmpty();
    if (hasText && hasPictures)
        height += 5;
    if (!data.islessLimit())
        height += 30;
    // Both text heights are cached, so folding or unfolding a row changes its height without
    // measuring again.
    height += data.foldOrNot() ? data.shuoshuoHeight() : data.unFoldShuoHeight();
    height += 30;
    height += data.favourHeight();
    // The extra 8 comes only with a like line, so a record without likes leaves no gap.
    if (data.favourHeight() != 0)
        height += 8;
    const auto body = data.messageBody();
    if (body && body->isVoice())
        height += 18;
    // Takes off 2 for each reply entry, so the correction grows with the number of comments.
    if (data.replyDataSource())
        height -= 2.0F * float(data.replyDataSource()->size());
    return height;
}

// The height never falls below 44, and the extra 4 applies only above it: 44 stays 44, while 45
// becomes 49.
float DetailTimeline::dynamicRowHeight(const YMTextData& data)
{
    return data.dynamicHeight() > 44 ? data.dynamicHeight() + 4 : 44.0F;
}

float DetailTimeline::rowHeight(int section, int row, bool dynamics) const
{
    if (sections.isEmpty())
        return 0;
    const auto data = rowAt(section, row);
    if (!data)
        return 0;
    return dynamics ? dynamicRowHeight(*data) : recordRowHeight(*data);
}

QString DetailTimeline::dayTitle(int section) const
{
    const auto first = rowAt(section, 0);
    const auto body = first ? first->messageBody() : nullptr;
    // Both values go into one arg call, so a percent sign in the key is not taken for a
    // placeholder. An unknown section gives empty parts around the two spaces.
    return QStringLiteral("%1  %2").arg(sections.value(section), body ? body->week() : QString());
}

// Every call builds a new view and hands it to the caller; nothing is kept here.
UIView* DetailTimeline::dayHeader(int section, double width, bool bordered) const
{
    auto* header = new UIView(QRectF(0, 0, width, kDayHeaderHeight));
    header->setBackgroundColor(Style::colorFromHex(QStringLiteral("#efeef4")));
    if (bordered) {
        header->setBorderWidth(0.5);
        header->setBorderColor(Style::rgba(229, 229, 229));
    }
    // Centres the badge: at a width of 320 its left edge is at 105.5. Picture and label share this
    // frame, and the label is added second so that its text lies over the picture.
    const QRectF badge((width - 109) / 2, 10, 109, 16);
    auto* picture = new UIImageView(UIImage::imageNamed(QStringLiteral("bg_img_21")));
    picture->setFrame(badge);
    header->addSubview(picture);
    auto* label = new UILabel;
    label->setFrame(badge);
    label->setTextAlignment(NSTextAlignment::Center);
    label->setFont(Style::systemFont(10));
    label->setTextColor(Qt::white);
    label->setText(dayTitle(section));
    header->addSubview(label);
    return header;
}

// An empty id is refused because rows made from dynamics are given no id here, and it could
// otherwise match one of them. The search is linear and returns the first match.
std::shared_ptr<WFMessageBody> DetailTimeline::recordOf(const QString& recordID) const
{
    if (recordID.isEmpty())
        return nullptr;
    for (const auto& body : contentDataSource)
        if (body->posterID() == recordID)
            return body;
    return nullptr;
}

bool DetailTimeline::addLiker(const QString& recordID, const QVariant& liker)
{
    const auto body = recordOf(recordID);
    const auto like = recordCast<WXClickModel>(liker);
    if (!body || !like)
        return false;
    if (!body->posterFavour())
        body->setPosterFavour(ZQRecord::newList());
    for (const QVariant& entry : *body->posterFavour())
        if (const auto present = recordCast<WXClickModel>(entry); present && present->ID() == like->ID()) {
            // A liker already in the list still sets the flag and gives true, so the caller
            // rebuilds in this case too.
            body->setIsFavour(true);
            return true;
        }
    // The list gets its own entry with the three fields copied, so later changes to the caller's
    // object do not reach the record.
    auto entry = std::make_shared<WXClickModel>();
    entry->setID(like->ID());
    entry->setName(like->Name());
    entry->setImagePath(like->imagePath());
    body->posterFavour()->append(recordVariant(entry));
    body->setIsFavour(true);
    return true;
}

// The flag is cleared only when an entry with the same id is found. The loop returns right after
// removeAt, so the shifted indexes are never used.
bool DetailTimeline::removeLiker(const QString& recordID, const QVariant& liker)
{
    const auto body = recordOf(recordID);
    const auto like = recordCast<WXClickModel>(liker);
    if (!body || !like || !body->posterFavour())
        return false;
    const ListPtr likes = body->posterFavour();
    for (qsizetype i = 0; i < likes->size(); ++i) {
        const auto entry = recordCast<WXClickModel>(likes->at(i));
        if (entry && entry->ID() == like->ID()) {
            body->setIsFavour(false);
            likes->removeAt(i);
            return true;
        }
    }
    return false;
}

// Comments are told apart by message id. One with an empty id cannot be compared, so it is always
// appended, while a repeated id gives false and leaves the list as it was.
bool DetailTimeline::addComment(const QString& recordID, const QVariant& value)
{
    const auto body = recordOf(recordID);
    const auto comment = recordCast<WFReplyBody>(value);
    if (!body || !comment)
        return false;
    if (!body->posterReplies())
        body->setPosterReplies(ZQRecord::newList());
    for (const QVariant& entry : *body->posterReplies())
        if (const auto present = recordCast<WFReplyBody>(entry);
            present && !comment->messageID().isEmpty() && present->messageID() == comment->messageID())
            return false;
    auto entry = std::make_shared<WFReplyBody>();
    entry->setMessageID(comment->messageID());
    entry->setReplyID(comment->replyID());
    entry->setReplyUser(comment->replyUser());
    entry->setReplyUserImage(comment->replyUserImage());
    entry->setReplyInfo(comment->replyInfo());
    entry->setReplyDate(comment->replyDate());
    entry->setRepliedUserID(comment->repliedUserID());
    entry->setRepliedUser(comment->repliedUser());
    entry->setRepliedUserImage(comment->repliedUserImage());
    body->posterReplies()->append(recordVariant(entry));
    return true;
}

// Searches the built rows, not the bodies, so a record appended but not yet loaded gives null here
// although recordOf finds it.
std::shared_ptr<YMTextData> DetailTimeline::rowOfRecord(const QString& recordID) const
{
    if (recordID.isEmpty())
        return nullptr;
    for (const auto& data : tableDataSource)
        if (const auto body = data->messageBody(); body && body->posterID() == recordID)
            return data;
    return nullptr;
}

// Filters both lists by the same id, which keeps them matched by index for the next page. The
// remaining rows keep their measured heights; only the grouping is redone.
void DetailTimeline::removeRecord(const QString& recordID)
{
    contentDataSource.removeIf([&](const auto& body) { return body->posterID() == recordID; });
    tableDataSource.removeIf([&](const auto& row) {
        if (!row->messageBody() || row->messageBody()->posterID() != recordID)
            return false;
        row->setFoldGroup(nullptr);   // a row taken out is no longer folded with the feed
        return true;
    });
    sortSection();
}

// Replaces only the chosen cached height and leaves the other as it was. rowHeight uses the new
// value at its next call, so the table has to ask for heights again after this.
void DetailTimeline::remeasure(YMTextData& data, bool comments, float width)
{
    if (comments) {
        if (data.completionReplySource())
            data.completionReplySource()->clear();
        if (data.attributedDataReply())
            data.attributedDataReply()->clear();
        data.setReplyHeight(data.calculateReplyHeightWithWidth(width));
    } else {
        if (data.attributedDataFavour())
            data.attributedDataFavour()->clear();
        data.setFavourHeight(data.calculateFavourHeightWithWidth(width));
    }
}

// Without a signed-in user the answer is false. The check for an empty writer id keeps an unsigned
// comment from matching a user whose own id is empty.
bool DetailTimeline::byLoginUser(const WFReplyBody& comment)
{
    const auto user = TarnUserManager::shareUserManager().getLoginUser();
    return user && !comment.replyID().isEmpty() && comment.replyID() == user->ID();
}
