#pragma once

#include "kits/timeline/TimelineTextLayout.h"
#include "records/ZQRecord.h"
#include "ui/NSAttributedString.h"
#include "ui/UIView.h"
#include "ui/WeakDelegate.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <memory>
#include <optional>

class UIGestureRecognizer;
class UIImage;
class WXClickModel;

// What a timeline text view reports. The first two go to every delegate;
// jumpToDetailControl only to one that offers it.
class WFCoretextDelegate {
public:
    virtual ~WFCoretextDelegate() = default;
    // A tap: the tapped span's item, or an item with an empty `Name` for the whole text.
    virtual void clickWFCoretext(const std::shared_ptr<WXClickModel>& item, qint64 replyIndex);
    // A long press on the whole text (no item).
    virtual void longClickWFCoretext(const std::shared_ptr<WXClickModel>& item, qint64 replyIndex);
    virtual bool offersJumpToDetailControl() const;
    virtual void jumpToDetailControl();
};

// Draws, measures and hit-tests one timeline text through TimelineTextLayout:
// the prepared text (each emoticon token one space) with its emoticon images,
// the clickable spans coloured, folded to 8 lines while `isFold`. Lines are
// `textFont` + 5 points apart whatever the font's own line height. Main thread.
class WFTextView final : public UIView {
    Q_OBJECT
public:
    static constexpr int kFoldLines = 8;
    static constexpr int kWholeTextOverlayTag = 10102;
    static constexpr int kHighlightMs = 300;

    explicit WFTextView(const QRectF& frame, QWidget* parent = nullptr);
    ~WFTextView() override;

    bool isDraw() const { return isDraw_; }
    void setIsDraw(bool draw) { isDraw_ = draw; }
    bool isFold() const { return isFold_; }
    void setIsFold(bool fold) { isFold_ = fold; }
    bool canClickAll() const { return canClickAll_; }
    void setCanClickAll(bool can) { canClickAll_ = can; }
    bool canJumpDetal() const { return canJumpDetal_; }
    void setCanJumpDetal(bool can) { canJumpDetal_ = can; }
    ListPtr attributedData() const { return attributedData_; }
    void setAttributedData(ListPtr spans) { attributedData_ = std::move(spans); }
    WFCoretextDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(WFCoretextDelegate* delegate) { delegate_.set(delegate); }
    qint64 limitCharIndex() const { return limitCharIndex_; }
    qint64 replyIndex() const { return replyIndex_; }
    void setReplyIndex(qint64 index) { replyIndex_ = index; }
    qint64 replySection() const { return replySection_; }
    void setReplySection(qint64 section) { replySection_ = section; }
    std::optional<QColor> textColor() const { return textColor_; }
    void setTextColor(const QColor& color) { textColor_ = color; }
    double textFont() const { return textFont_; }
    void setTextFont(double size) { textFont_ = size; }
    const QStringList& emotionNames() const { return emotionNames_; }
    QString oldString() const { return oldString_; }
    QString newString() const { return newString_; }

    // Stores the text pair and prepares it with the font size, colours and
    // spans set so far; redraws while `isDraw`.
    void setOldString(const QString& oldString, const QString& newString);

    float getTextHeight() const;
    float getTextHeightWithGap(int gap) const;
    int getTextLines() const;

    // The tap logic at `point` (view coordinates); kind 1 a tap, others a long press.
    void manageGesture(const QPointF& point, int kind);
    void tapMyself(UIGestureRecognizer* recognizer);
    void longPressMyself(UIGestureRecognizer* recognizer);
    bool judgeIndexInSelectedRange(qint64 index, int line);
    QList<QRectF> getSelectedCGRectWithClickRange(const NSRange& range) const;
    // The overlap; when there is none, location is the largest 64-bit value and length 0.
    static std::pair<qint64, qint64> rangeIntersection(const NSRange& first, const NSRange& second);
    void drawViewFromRects(const QList<QRectF>& rects);
    void clickAllContext();
    void longClickAllContext();
    void removeLongClickArea();
    void jumpToDetail();
    // The emoticon image "N.png"; nothing when the resources have none.
    static std::optional<UIImage> getEmotionForKey(const QString& number);

    // The spans coloured by the last setOldString (those wholly within the text).
    QList<NSRange> colouredRanges() const { return coloured_; }
    // The laid-out lines at the current width.
    const TimelineTextLayout& textLayout() const;

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    qreal pitch() const { return textFont_ + 5; }
    void cookEmotionString();
    void addWholeTextOverlay();

    QString oldString_;
    QString newString_;
    QList<UIView*> selectionsViews_;
    bool isDraw_ = false;
    bool isFold_ = true;
    bool canClickAll_ = true;
    bool canJumpDetal_ = false;
    QStringList emotionNames_;
    QList<int> placeholders_;
    QList<NSRange> coloured_;
    ListPtr attributedData_;
    WeakDelegate<WFCoretextDelegate> delegate_;
    qint64 limitCharIndex_ = 0;
    qint64 replyIndex_ = -1;
    qint64 replySection_ = 0;
    std::optional<QColor> textColor_;
    double textFont_ = 0;
    bool hasText_ = false;
    QFont font_;
    // The lines at one width, laid out again when the width changes.
    mutable std::optional<TimelineTextLayout> layout_;
    mutable qreal layoutWidth_ = -1;
};
