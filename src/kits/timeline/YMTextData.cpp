/*
 * Prepares a record's texts for display: for each kind of text it builds the string, has emoticons
 * replaced by placeholders, collects the clickable spans and turns the line count into a height.
 * setMessageBody comes first, as it supplies the texts, lists and name spans that the measuring
 * methods read. These pass their prepared text to matchString, which stores the spans by kind,
 * with tempInt_ naming the comment being worked on. Some heights are stored here and others only
 * returned, so the caller has to keep the latter. The widths and reply wording must agree with
 * those in YMTableViewCell.
 */
#include "kits/timeline/YMTextData.h"

#include "kits/timeline/ILRegularExpressionManager.h"
#include "kits/timeline/TimelineTextLayout.h"
#include "kits/timeline/WFReplyBody.h"
#include "records/WXClickModel.h"
#include "records/ZQRecordKinds.h"
#include "records/ZQRecordRegistry.h"
#include "ui/UIScreen.h"

namespace {

constexpr int kFoldLines = 8;
constexpr float kRecordFont = 15;
constexpr float kCommentFont = 13;
constexpr float kDynamicFont = 12;
// Added to the font size for the height of one line: 20 points for record text, 18 for comments
// and likes, 17 for dynamics.
constexpr float kLineGap = 5;

// The lines a measuring view of `fontSize` and `width` gives the prepared
// text, its emoticons at the placeholders `prepare` found (those a shown
// text holds, as the views place them).
int linesOf(const ILRegularExpressionManager::Prepared& prepared, float fontSize, float width)
{
    // Since the positions ascend, testing the first and last is enough to know whether any lies
    // outside the text. The list is filtered only in that case.
    QList<int> placeholders = prepared.placeholders;   // ascending
    if (!placeholders.isEmpty() && (placeholders.first() < 0 || placeholders.last() >= prepared.text.size()))
        placeholders.removeIf([&](int at) { return at < 0 || at >= prepared.text.size(); });
    return TimelineTextLayout::countLines(prepared.text, TimelineTextLayout::helvetica(fontSize), placeholders, width);
}

// Twelve lines at font size 15 give 8 * 20 = 160 folded and 12 * 20 = 240 open; up to 8 lines both
// are the same.
float heightOf(int lines, float fontSize, bool fold)
{
    return float(fold ? qMin(lines, kFoldLines) : lines) * (fontSize + kLineGap);
}

std::shared_ptr<WXClickModel> clickItem(const QString& id, const QString& name)
{
    auto item = std::make_shared<WXClickModel>();
    item->setID(id);
    item->setName(name);
    return item;
}

// The form shown in timeline rows. findAttrWith computes its offsets for this wording and
// YMTableViewCell builds the same string, so all three have to change together.
QString timelineReplyText(const WFReplyBody& reply)
{
    if (reply.repliedUser().isEmpty())
        return QStringLiteral("%1: %2").arg(reply.replyUser(), reply.replyInfo());
    return QStringLiteral("%1回复%2: %3").arg(reply.replyUser(), reply.repliedUser(), reply.replyInfo());
}

// The detail form leaves out the writer's name. The name replied to therefore starts at character
// 2, which is the offset findSingleAttrWith uses.
QString detailReplyText(const WFReplyBody& reply)
{
    if (reply.repliedUser().isEmpty())
        return reply.replyInfo();
    return QStringLiteral("回复%1: %2").arg(reply.repliedUser(), reply.replyInfo());
}

} // namespace

YMTextData::YMTextData() = default;

YMTextData::~YMTextData() = default;

std::shared_ptr<YMTextData> YMTextData::copy() const
{
    auto result = std::make_shared<YMTextData>();
    result->takeLayoutOf(*this);
    return result;
}

// Takes over texts, spans, heights and fold state; the message body and the fold group are left
// behind. The span and reply lists are appended to, so the target should be fresh, as it is in
// copy().
void YMTextData::takeLayoutOf(const YMTextData& source)
{
    replyHeight_ = source.replyHeight_;
    shuoshuoHeight_ = source.shuoshuoHeight_;
    unFoldShuoHeight_ = source.unFoldShuoHeight_;
    favourHeight_ = source.favourHeight_;
    showImageHeight_ = source.showImageHeight_;
    dynamicHeight_ = source.dynamicHeight_;
    // Only a list with elements is made in the copy; an empty one reads the same.
    const auto appendAll = [this](ListPtr& to, quint8 bit, const ListPtr& from) {
        if (from && !from->isEmpty())
            if (const ListPtr& list = made(to, bit))
                list->append(*from);
    };
    appendAll(replyDataSource_, kReplies, source.replyDataSource_);
    appendAll(completionReplySource_, kCompletionReplies, source.completionReplySource_);
    appendAll(attributedDataReply_, kReplySpans, source.attributedDataReply_);
    appendAll(attributedDataDetailReply_, kDetailReplySpans, source.attributedDataDetailReply_);
    appendAll(attributedDataShuoshuo_, kShuoshuoSpans, source.attributedDataShuoshuo_);
    appendAll(attributedDataFavour_, kFavourSpans, source.attributedDataFavour_);
    appendAll(attributedDataDynamic_, kDynamicSpans, source.attributedDataDynamic_);
    showImageArray_ = copyList(source.showImageArray_);
    favourArray_ = copyList(source.favourArray_);
    defineAttrData_ = copyList(source.defineAttrData_);
    hasFavour_ = source.hasFavour_;
    setFoldOrNot(source.foldOrNot());
    islessLimit_ = source.islessLimit_;
    showShuoShuo_ = source.showShuoShuo_;
    completionShuoshuo_ = source.completionShuoshuo_;
    showFavour_ = source.showFavour_;
    completionFavour_ = source.completionFavour_;
    messagePath_ = source.messagePath_;
}

void YMTextData::setFoldGroup(std::shared_ptr<const quint64> group)
{
    // Read before the group changes and written back afterwards, so the fold state survives the
    // switch.
    const bool fold = foldOrNot();
    foldGroup_ = std::move(group);
    setFoldOrNot(fold);
}

// Loads the record and folds it. Nothing is measured here, so heights and prepared texts are up to
// date only after the calculate methods have run. A null body is stored, but the other fields keep
// their values.
void YMTextData::setMessageBody(const std::shared_ptr<WFMessageBody>& body)
{
    messageBody_ = body;
    if (!body)
        return;
    showImageArray_ = body->posterPostImage();
    setFoldOrNot(true);
    showShuoShuo_ = body->posterContent();
    // The two span forms belong to the two wordings: findSingleAttrWith fits detailReplyText,
    // findAttrWith fits timelineReplyText. The choice is made here, before it is known which one
    // will be measured.
    defineAttrData_ = body->noClickReply() ? findSingleAttrWith(body->posterReplies())
                                           : findAttrWith(body->posterReplies());
    setReplyDataSource(body->posterReplies());
    favourArray_ = body->posterFavour();
    hasFavour_ = body->isFavour();
}

// One entry per comment, holding the writer's span and, for an answer, that of the person
// answered. For "Anna回复Bo: hi" the spans are {0, 4} and {6, 2}; the 2 added to the offset is the
// length of "回复".
ListPtr YMTextData::findAttrWith(const ListPtr& replies)
{
    auto result = newList();
    for (const auto& reply : recordsOf<WFReplyBody>(replies)) {
        QVariantList spans;
        spans.append(ILRegularExpressionManager::spanEntry(NSRange{0, int(reply->replyUser().size())},
                                                           clickItem(reply->replyID(), reply->replyUser())));
        if (!reply->repliedUser().isEmpty())
            spans.append(ILRegularExpressionManager::spanEntry(
                NSRange{int(reply->replyUser().size()) + 2, int(reply->repliedUser().size())},
                clickItem(reply->repliedUserID(), reply->repliedUser())));
        result->append(QVariant(spans));
    }
    return result;
}

// For "回复Bo: hi" the span is {2, 2}. A comment that answers nobody still gets an empty entry,
// because matchString looks entries up by the comment's position.
ListPtr YMTextData::findSingleAttrWith(const ListPtr& replies)
{
    auto result = newList();
    for (const auto& reply : recordsOf<WFReplyBody>(replies)) {
        QVariantList spans;
        if (!reply->repliedUser().isEmpty())
            spans.append(ILRegularExpressionManager::spanEntry(NSRange{2, int(reply->repliedUser().size())},
                                                               clickItem(reply->repliedUserID(), reply->repliedUser())));
        result->append(QVariant(spans));
    }
    return result;
}

// Replaces the content of a span list, so measuring again does not pile up spans. A list that
// already exists is emptied when the new spans are empty.
void YMTextData::fill(ListPtr& list, quint8 bit, QVariantList spans)
{
    // No spans leave a list never made as it is: it reads as empty.
    if (!(givenLists_ & (1U << bit)) && spans.isEmpty())
        return;
    if (const ListPtr& made = this->made(list, bit))
        *made = std::move(spans);
}

// Stores the spans of one prepared text in the list for its kind: 0 record text, 1 likes, 2
// comments in the timeline, 4 dynamics, 5 comments in the detail form. Other kinds do nothing.
void YMTextData::matchString(const QString& prepared, quint64 kind)
{
    const auto linkSpans = [&prepared] {
        QVariantList spans = ILRegularExpressionManager::matchMobileLink(prepared);
        spans.append(ILRegularExpressionManager::matchWebLink(prepared));
        return spans;
    };
    // Consecutive pieces: each a name span, `after` characters apart.
    const auto pieceSpans = [](const ListPtr& items, const std::function<int(const WXClickModel&)>& after) {
        // With likes "Ann, Bob" and a step of 2 for the separator, the spans are {0, 3} and {5,
        // 3}. The step must match how the caller joined the pieces.
        QVariantList spans;
        int offset = 0;
        for (const auto& item : recordsOf<WXClickModel>(items)) {
            spans.append(ILRegularExpressionManager::spanEntry(NSRange{offset, int(item->Name().size())}, item));
            offset += int(item->Name().size()) + after(*item);
        }
        return spans;
    };
    switch (kind) {
    case 0:
        fill(attributedDataShuoshuo_, kShuoshuoSpans, linkSpans());
        break;
    case 1:
        fill(attributedDataFavour_, kFavourSpans, pieceSpans(favourArray_, [](const WXClickModel&) { return 2; }));
        break;
    case 2:
    case 5: {
        QVariantList spans = linkSpans();
        // tempInt_ is set by measureReplies just before the call. An index outside the list leaves
        // the comment with its link spans alone.
        if (defineAttrData_ && tempInt_ >= 0 && tempInt_ < defineAttrData_->size())
            spans.append(defineAttrData_->at(tempInt_).toList());
        const ListPtr& list = kind == 2 ? made(attributedDataReply_, kReplySpans)
                                        : made(attributedDataDetailReply_, kDetailReplySpans);
        // Wrapped in a QVariant so that the spans go in as one entry; appending the bare list
        // would add its elements one by one and break the match between entry and comment.
        if (list)
            list->append(QVariant(spans));
        break;
    }
    case 4: {
        const ListPtr pieces = messageBody_ ? messageBody_->posterDynamics() : ListPtr();
        fill(attributedDataDynamic_, kDynamicSpans,
             pieceSpans(pieces, [](const WXClickModel& item) { return int(item.Content().size()); }));
        break;
    }
    default:
        break;
    }
}

// Prepares the record text, refreshes its spans and counts its lines. The 30 taken off the width
// are the 15 point margins on both sides of the row's text view. islessLimit_ decides later
// whether the fold button is shown.
int YMTextData::shuoshuoLines(float width)
{
    typeview_ = 0;
    const auto prepared = ILRegularExpressionManager::prepare(showShuoShuo_);
    completionShuoshuo_ = prepared.text;
    matchString(prepared.text, 0);
    const int lines = linesOf(prepared, kRecordFont, width - 30);
    islessLimit_ = lines <= kFoldLines;
    return lines;
}

// Only returns the height, for one of the two states; measureShuoshuo stores both from a single
// line count.
float YMTextData::calculateShuoshuoHeightWithWidth(float width, bool unFoldState)
{
    return heightOf(shuoshuoLines(width), kRecordFont, !unFoldState);
}

void YMTextData::measureShuoshuo(float width)
{
    const int lines = shuoshuoLines(width);
    shuoshuoHeight_ = heightOf(lines, kRecordFont, true);
    unFoldShuoHeight_ = heightOf(lines, kRecordFont, false);
}

float YMTextData::calculateFavourHeightWithWidth(float width)
{
    typeview_ = 1;
    QStringList names;
    for (const auto& liker : recordsOf<WXClickModel>(favourArray_))
        names.append(liker->Name());
    // The two-character separator is what matchString steps over for kind 1. The 57 taken off
    // below is the row's left edge of 42 plus a margin of 15.
    showFavour_ = names.join(QStringLiteral(", "));
    const auto prepared = ILRegularExpressionManager::prepare(showFavour_);
    completionFavour_ = prepared.text;
    matchString(prepared.text, 1);
    return heightOf(linesOf(prepared, kCommentFont, width - 57), kCommentFont, false);
}

// Measures the comments in either wording, appending one prepared text and one span entry for
// each, so both lists follow the order of the comments.
float YMTextData::measureReplies(float width, bool detail)
{
    typeview_ = detail ? 5 : 2;
    float total = 0;
    // A list never made holds no comments.
    const auto replies = recordsOf<WFReplyBody>(replyDataSource_);
    for (int i = 0; i < replies.size(); ++i) {
        // Must be set before matchString, which picks the name spans by it.
        tempInt_ = i;
        const auto& reply = replies.at(i);
        const QString raw = detail ? detailReplyText(*reply) : timelineReplyText(*reply);
        const auto prepared = ILRegularExpressionManager::prepare(raw);
        if (const ListPtr& list = made(completionReplySource_, kCompletionReplies))
            list->append(prepared.text);
        matchString(prepared.text, typeview_);
        const float h = heightOf(linesOf(prepared, kCommentFont, width - 57), kCommentFont, false) + kReplyLineGap;
        // The comment keeps its height cut to a whole number, while the total adds up the uncut
        // value.
        reply->setHeight(qint64(h));
        total += h;
    }
    // Measuring the comments also refreshes the picture height, even when there are no comments.
    calculateShowImageHeight();
    return total;
}

float YMTextData::calculateReplyHeightWithWidth(float width)
{
    return measureReplies(width, false);
}

float YMTextData::calculateReplyHeightInDetailWithWidth(float width)
{
    return measureReplies(width, true);
}

// The width passed in is ignored; the screen width less 117 is used. Each line gets 2 extra
// points, so three lines make 3 * 17 + 6 = 57.
float YMTextData::calculateDynamicHeightWithWidth(float)
{
    typeview_ = 4;
    QString raw;
    // Names and contents follow each other without separators, which is why kind 4 in matchString
    // steps by the length of the content.
    for (const auto& piece : recordsOf<WXClickModel>(messageBody_ ? messageBody_->posterDynamics() : ListPtr()))
        raw += piece->Name() + piece->Content();
    const auto prepared = ILRegularExpressionManager::prepare(raw);
    matchString(prepared.text, 4);
    const float width = float(UIScreen::mainScreen().bounds().width()) - 117;
    const int lines = linesOf(prepared, kDynamicFont, width);
    return heightOf(lines, kDynamicFont, false) + 2.0F * float(lines);
}

void YMTextData::calculateShowImageHeight()
{
    const int n = showImageArray_ ? int(showImageArray_->size()) : 0;
    // An empty list becomes null, and showImageHeight_ is not touched.
    if (n == 0) {
        showImageArray_ = nullptr;
        return;
    }
    const float side = n == 1 ? 150 : 74;
    // Rounds up to full rows of three: five pictures give 4 / 3 + 1 = 2 rows and 2 * 76.5 = 153
    // points. Four also give 2, which fits their 2 by 2 layout in the row.
    const int rows = (n - 1) / 3 + 1;
    showImageHeight_ = (side + 2.5F) * float(rows);
}

void registerTimelineRecords()
{
    // The timeline font is looked up here, on the main thread at start-up,
    // before any layout is queued on another thread.
    TimelineTextLayout::helvetica(12);
    ZQRecordRegistry::registerKind<WFReplyBody>();
    ZQRecordRegistry::registerKind<WFMessageBody>();
    ZQRecordRegistry::registerKind<YMTextData>();
}
