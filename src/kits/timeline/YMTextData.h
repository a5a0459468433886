#pragma once

#include "foundation/IndexPath.h"
#include "kits/timeline/WFMessageBody.h"
#include "records/ZQRecord.h"

#include <optional>

// A list field of a row that reads as a new empty list until it is given
// one. The list is made on the first read or fill, not with the row: a feed
// holds thousands of rows, and most of them never fill most of these lists
// (no links, no comments, no likes), nor are they read before the row shows.
// Once made or set, the field keeps its list object, as a plain field would.
// A first read makes the list, so a row is read and filled from one thread
// at a time, as its other fields are written.
#define YM_MADE_LIST(name, Name, bit)                                         \
public:                                                                       \
    ListPtr name() const { return made(name##_, bit); }                       \
    void set##Name(ListPtr value)                                             \
    {                                                                         \
        name##_ = std::move(value);                                           \
        givenLists_ |= quint8(1U << (bit));                                   \
    }                                                                         \
                                                                              \
private:                                                                      \
    mutable ListPtr name##_;

// The view model of one timeline row: the item, its prepared texts and
// clickable spans, and the measured heights of the row's parts. Its fields
// are layout state, not part of any key/values.
class YMTextData : public ZQRecord {
    Q_OBJECT
    // The list fields made on their first read or fill (YM_MADE_LIST), one
    // bit each in `givenLists_`: a list never made is told from one set to null.
    enum MadeList : quint8 {
        kReplies,
        kCompletionReplies,
        kReplySpans,
        kDetailReplySpans,
        kShuoshuoSpans,
        kFavourSpans,
        kDynamicSpans,
    };
    mutable quint8 givenLists_ = 0;
    const ListPtr& made(ListPtr& list, quint8 bit) const
    {
        if (!(givenLists_ & (1U << bit))) {
            list = newList();
            givenLists_ |= quint8(1U << bit);
        }
        return list;
    }
    ZQ_PLAIN_FIELD(bool, hasFavour, HasFavour, false)
    ZQ_PLAIN_FIELD(bool, islessLimit, IslessLimit, false)
    ZQ_PLAIN_FIELD(float, replyHeight, ReplyHeight, 0.0F)
    ZQ_PLAIN_FIELD(float, shuoshuoHeight, ShuoshuoHeight, 0.0F)
    ZQ_PLAIN_FIELD(float, unFoldShuoHeight, UnFoldShuoHeight, 0.0F)
    ZQ_PLAIN_FIELD(float, favourHeight, FavourHeight, 0.0F)
    ZQ_PLAIN_FIELD(float, showImageHeight, ShowImageHeight, 0.0F)
    ZQ_PLAIN_FIELD(float, dynamicHeight, DynamicHeight, 0.0F)
    // The comments: the same list object as the body's `posterReplies`.
    YM_MADE_LIST(replyDataSource, ReplyDataSource, kReplies)
    YM_MADE_LIST(completionReplySource, CompletionReplySource, kCompletionReplies)
    YM_MADE_LIST(attributedDataReply, AttributedDataReply, kReplySpans)
    YM_MADE_LIST(attributedDataDetailReply, AttributedDataDetailReply, kDetailReplySpans)
    YM_MADE_LIST(attributedDataShuoshuo, AttributedDataShuoshuo, kShuoshuoSpans)
    YM_MADE_LIST(attributedDataFavour, AttributedDataFavour, kFavourSpans)
    YM_MADE_LIST(attributedDataDynamic, AttributedDataDynamic, kDynamicSpans)
    ZQ_PLAIN_FIELD(ListPtr, showImageArray, ShowImageArray, nullptr)
    // The likers: the same list object as the body's `posterFavour`.
    ZQ_PLAIN_FIELD(ListPtr, favourArray, FavourArray, nullptr)
    ZQ_PLAIN_FIELD(ListPtr, defineAttrData, DefineAttrData, nullptr)
    ZQ_PLAIN_FIELD(QString, showShuoShuo, ShowShuoShuo, QString())
    ZQ_PLAIN_FIELD(QString, completionShuoshuo, CompletionShuoshuo, QString())
    ZQ_PLAIN_FIELD(QString, showFavour, ShowFavour, QString())
    ZQ_PLAIN_FIELD(QString, completionFavour, CompletionFavour, QString())
    // The row showing this model, set by the screens.
    ZQ_PLAIN_FIELD(std::optional<IndexPath>, messagePath, MessagePath, std::nullopt)
public:
    YMTextData();
    ~YMTextData() override;

    // A model with the defaults of creation that takes over the heights, new
    // lists holding the same comments, prepared texts and spans, copies of the
    // picture, liker and name-span lists, the flags, texts and row position;
    // it has no message body.
    virtual std::shared_ptr<YMTextData> copy() const;

    // Whether the record text shows folded (the default) or whole.
    bool foldOrNot() const { return foldGroup_ && *foldGroup_ != foldSeen_ ? true : foldOrNot_; }
    void setFoldOrNot(bool fold)
    {
        foldOrNot_ = fold;
        foldSeen_ = foldGroup_ ? *foldGroup_ : 0;
    }
    // The rows of one feed share a fold count (`group`, null: none): when the
    // feed raises it, every row of the group shows folded again until it is
    // set anew, without the feed visiting each row. Joining or leaving keeps
    // the fold shown.
    void setFoldGroup(std::shared_ptr<const quint64> group);

    // Takes the item: its pictures, text, comment name spans, comments and
    // likers (the same list objects), and folds the text again. Heights,
    // prepared texts and span lists stay as they are.
    void setMessageBody(const std::shared_ptr<WFMessageBody>& body);
    std::shared_ptr<WFMessageBody> messageBody() const { return messageBody_; }

    // Per comment, one span list of the names in its timeline text (the
    // commenter, then the answered user), or of its detail text (the
    // answered user alone).
    static ListPtr findAttrWith(const ListPtr& replies);
    static ListPtr findSingleAttrWith(const ListPtr& replies);

    // Builds the spans of a prepared text of the kind (0 record text, 1 likes,
    // 2 timeline comment, 4 dynamic, 5 detail comment) into its list.
    void matchString(const QString& prepared, quint64 kind);

    // The measuring operations. Any thread; they read no widget, and the
    // font is the value TimelineTextLayout::helvetica gives. The callers
    // store the results.
    float calculateShuoshuoHeightWithWidth(float width, bool unFoldState);
    // Both heights of the record text (folded and unfolded) from one
    // measure: what the two calls above store, with the same side effects.
    void measureShuoshuo(float width);
    float calculateFavourHeightWithWidth(float width);
    float calculateReplyHeightWithWidth(float width);
    float calculateReplyHeightInDetailWithWidth(float width);
    // The points below each comment line's text in the height a reply is given.
    static constexpr float kReplyLineGap = 5;
    // The dynamic's width is the main screen's width − 117 whatever `width` says.
    float calculateDynamicHeightWithWidth(float width);
    void calculateShowImageHeight();

protected:
    // What the measuring works on (0 record text, 1 likes, 2 timeline comment,
    // 4 dynamic, 5 detail comment) and the comment being measured.
    std::shared_ptr<WFMessageBody> messageBody_;
    quint64 typeview_ = 0;
    qint32 tempInt_ = 0;

    // Takes over the layout fields of `source` as copy() does.
    void takeLayoutOf(const YMTextData& source);

private:
    // Sets the list field to `spans`, making it only for spans to keep.
    void fill(ListPtr& list, quint8 bit, QVariantList spans);

    bool foldOrNot_ = true;
    std::shared_ptr<const quint64> foldGroup_;
    quint64 foldSeen_ = 0;

    float measureReplies(float width, bool detail);
    // Prepares and matches the record text; its line count in `width`.
    int shuoshuoLines(float width);
};
