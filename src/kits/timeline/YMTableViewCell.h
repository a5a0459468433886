#pragma once

#include "foundation/IndexPath.h"
#include "kits/timeline/BZVoiceBubble.h"
#include "kits/timeline/WFTextView.h"
#include "kits/timeline/YMButton.h"
#include "records/ZQRecord.h"
#include "ui/UITableViewCell.h"
#include "ui/WeakDelegate.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class UIButton;
class UIGestureRecognizer;
class UIImageView;
class UIImageViewEx;
class UILabel;
class UIViewController;
class WFMessageBody;
class YMButton;
class YMTextData;

// What a timeline record row reports to its screen. Every operation is
// optional: the defaults do nothing.
class cellDelegate {
public:
    virtual ~cellDelegate() = default;
    virtual void changeFoldState(const std::shared_ptr<YMTextData>& data, int row);
    virtual void showImageViewWithImageViews(const ListPtr& pictures, int tag);
    virtual void clickRichText(const std::optional<IndexPath>& path, qint64 replyIndex);
    virtual void longClickRichText(const std::optional<IndexPath>& path, qint64 replyIndex);
    virtual void jumpRecordDetail(const std::optional<IndexPath>& path);
    // A voice bubble of the row started playing.
    virtual void stop(BZVoiceBubble* bubble);
};

// The row of one activity record in every record timeline, in three layouts:
// deal and contact detail (setYMViewWith), home page, profile list and
// customer detail (setHomePageYMViewWith, with the origin line) and the
// record detail screen (setYMDetailViewWith: origin line, no likes or
// comment lines). Heights come from the view model; the row measures only
// the origin texts and its comment lines.
class YMTableViewCell final : public UITableViewCell, public WFCoretextDelegate, public BZVoiceBubbleDelegate {
    Q_OBJECT
public:
    static constexpr int kVoiceTag = 2000;
    static constexpr int kHomeStripTag = 1000;
    static constexpr int kDetailStripTag = 3000;
    static constexpr int kPictureTagBase = 9999;
    using SelYMCellBlock = std::function<void(const std::shared_ptr<WXClickModel>& item)>;

    explicit YMTableViewCell(CellStyle style = CellStyle::Default, const QString& reuseIdentifier = {},
                             QWidget* parent = nullptr);
    ~YMTableViewCell() override;

    void setYMViewWith(const std::shared_ptr<YMTextData>& data);
    void setHomePageYMViewWith(const std::shared_ptr<YMTextData>& data);
    void setYMDetailViewWith(const std::shared_ptr<YMTextData>& data);

    // The voice bubble's width for a clip of `length` seconds.
    static qreal getSoundLength(const QString& length);

    void foldText();
    void tapImageView(UIGestureRecognizer* recognizer);
    void clickWFCoretext(const std::shared_ptr<WXClickModel>& item, qint64 replyIndex) override;
    void longClickWFCoretext(const std::shared_ptr<WXClickModel>& item, qint64 replyIndex) override;
    bool offersJumpToDetailControl() const override { return true; }
    void jumpToDetailControl() override;
    void voiceBubbleDidStartPlaying(BZVoiceBubble* bubble) override;
    // An alert titled `text` with "好的", 0.2 s later.
    void clickMyself(const QString& text);

    const QList<UIView*>& imageArray() const { return imageArray_; }
    const QList<WFTextView*>& ymTextArray() const { return ymTextArray_; }
    const QList<WFTextView*>& ymFavourArray() const { return ymFavourArray_; }
    const QList<WFTextView*>& ymShuoshuoArray() const { return ymShuoshuoArray_; }
    cellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(cellDelegate* delegate) { delegate_.set(delegate); }
    std::optional<IndexPath> stampPath() const { return stampPath_; }
    void setStampPath(const std::optional<IndexPath>& path) { stampPath_ = path; }
    YMButton* replyBtn() const { return replyBtn_; }
    YMButton* locationBtn() const { return locationBtn_; }
    YMButton* locationLbl() const { return locationLbl_; }
    UIImageView* favourImage() const { return favourImage_; }
    UIImageView* replyImage() const { return replyImage_; }
    UIImageViewEx* userHeaderImage() const { return userHeaderImage_; }
    UILabel* userNameLbl() const { return userNameLbl_; }
    UILabel* recordDate() const { return recordDate_; }
    YMButton* delButton() const { return delButton_; }
    YMButton* fromButton() const { return fromButton_; }
    UIButton* foldButton() const { return foldBtn_; }
    void setSelYMCellBlock(SelYMCellBlock block) { selYMCellBlock_ = std::move(block); }
    UIViewController* controller() const;
    void setController(UIViewController* controller);

private:
    enum class Layout { DealContact, HomePage, Detail };
    void layOut(const std::shared_ptr<YMTextData>& data, Layout layout);
    void layOriginLine(WFMessageBody& body, int stripTag);
    void placeActionLine(qreal y0);
    qreal layPictures(const YMTextData& data, qreal top, qreal textHeight, qreal foldRoom, bool detail);
    void layVoice(const WFMessageBody& body);
    void layLikesAndComments(const YMTextData& data, qreal favourY);
    WFTextView* newTextView(const QRectF& frame, double font);

    QList<UIView*> imageArray_;
    QList<WFTextView*> ymTextArray_;
    QList<WFTextView*> ymFavourArray_;
    QList<WFTextView*> ymShuoshuoArray_;
    WeakDelegate<cellDelegate> delegate_;
    std::optional<IndexPath> stampPath_;
    YMButton* replyBtn_ = nullptr;
    YMButton* locationBtn_ = nullptr;
    YMButton* locationLbl_ = nullptr;
    UIImageView* favourImage_ = nullptr;
    UIImageView* replyImage_ = nullptr;
    UIImageViewEx* userHeaderImage_ = nullptr;
    UILabel* userNameLbl_ = nullptr;
    UILabel* recordDate_ = nullptr;
    YMButton* delButton_ = nullptr;
    // Owned by the row until an origin line takes it.
    QPointer<YMButton> fromButton_;
    UIButton* foldBtn_ = nullptr;
    SelYMCellBlock selYMCellBlock_;
    QPointer<UIViewController> controller_;
    std::shared_ptr<YMTextData> tempDate_;
};
