#pragma once

#include "foundation/IndexPath.h"
#include "kits/timeline/WFTextView.h"
#include "kits/timeline/YMButton.h"
#include "kits/timeline/YMTableViewCell.h"
#include "ui/UITableViewCell.h"
#include "ui/UIViewController.h"
#include "ui/WeakDelegate.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class UIButton;
class UIImageView;
class UIImageViewEx;
class UILabel;
class UIViewController;
class WXClickModel;
class ZQBriefingDataView;
class ZQBriefingListResultModel;
class ZQBriefingPlanView;
class ZQBriefingVisibleRangeView;

// One briefing as a card: the owner's avatar, name and time with edit and
// delete for a briefing the user may change, the plan and the summary, the
// thirteen counters in five rows, the visible range beside the like/comment
// button and, in the feed, the likes line and one line per comment. The
// card itself opens what the counters lead to and dials or opens what a
// tapped name holds; everything else goes to its screen through callbacks.
// Made from its interface resource "ZQTheBriefingCell", reused as
// "theBriefingCell".
class ZQTheBriefingCell final : public UITableViewCell, public WFCoretextDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQTheBriefingCell";
    static constexpr const char* kReuseIdentifier = "theBriefingCell";
    static constexpr double kAvatarSide = 40;
    static constexpr double kCounterRowHeight = 45;
    static constexpr double kTextFontSize = 13;

    explicit ZQTheBriefingCell(QWidget* parent = nullptr);
    ~ZQTheBriefingCell() override;

    static ZQTheBriefingCell* load(QObject* owner = nullptr);
    // Tests: forgets which avatar addresses were found to load.
    static void forgetAvatarChecksForTesting();

    // The feed fill: folding allowed, the detail fill, then likes and comments.
    void cellForDataSource(const std::shared_ptr<ZQBriefingListResultModel>& model);
    // Everything down to the visible-range row.
    void cellForDataDetailSource(const std::shared_ptr<ZQBriefingListResultModel>& model);

    // A counter was tapped: by its caption, nothing, the customers request
    // ("新增客户"), or the owner's records, dynamics or traces.
    void pushViewController(const QString& caption);
    void clickedLaunched(bool launched, bool isPlan);
    void selectVisile(qint64 index);
    void clickWFCoretext(const std::shared_ptr<WXClickModel>& item, qint64 replyIndex) override;

    std::shared_ptr<ZQBriefingListResultModel> iModel() const { return iModel_; }
    qint64 iBriefingType = 0;
    std::optional<IndexPath> stampPath;
    cellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(cellDelegate* delegate) { delegate_.set(delegate); }
    UIViewController* controller() const { return controller_.data(); }
    void setController(UIViewController* controller) { controller_ = controller; }

    std::function<void(bool introLaunched, bool planLaunched)> backRelodate;
    std::function<void(const std::shared_ptr<WXClickModel>& item)> selYMCellBlock;
    std::function<void(qint64 index, const QString& userID)> selectVisileTag;
    std::function<void(const QString& briefingID, const std::optional<IndexPath>& path)> deleteBrifing;
    std::function<void(const QString& briefingID, const std::optional<IndexPath>& path)> editBrifing;

    UIButton* iEditBtn() const { return iEditBtn_; }
    UIButton* iDeleteBtn() const { return iDeleteBtn_; }
    UIImageViewEx* iHeadPortraitIV() const { return iHeadPortraitIV_; }
    UILabel* iNameLabel() const { return iNameLabel_; }
    UILabel* iTimeLabel() const { return iTimeLabel_; }
    ZQBriefingPlanView* iPlanView() const { return iPlanView_; }
    ZQBriefingPlanView* iConclusionView() const { return iConclusionView_; }
    UIView* iDataView() const { return iDataView_; }
    // The counter rows of groups 0 to 4.
    QList<ZQBriefingDataView*> dataViews() const { return dataViews_; }
    ZQBriefingVisibleRangeView* iVisibleView() const { return iVisibleView_; }
    YMButton* replyBtn() const { return replyBtn_; }
    UIImageView* favourImage() const { return favourImage_; }
    UIImageView* replyImage() const { return replyImage_; }
    const QList<WFTextView*>& ymFavourArray() const { return ymFavourArray_; }
    const QList<WFTextView*>& ymTextArray() const { return ymTextArray_; }
    // The card's height after the last fill.
    double cardHeight() const { return cardHeight_; }
    // Lays out the texts, counters, visible range and comment button of the
    // detail card for `model` without filling anything else; gives cardHeight().
    double layoutDetail(const ZQBriefingListResultModel& model);

private:
    void repairLoginAvatar(const ZQBriefingListResultModel& model);
    bool isOwnBriefing() const;

    std::shared_ptr<ZQBriefingListResultModel> iModel_;
    WeakDelegate<cellDelegate> delegate_;
    QPointer<UIViewController> controller_;
    UIButton* iEditBtn_ = nullptr;
    UIButton* iDeleteBtn_ = nullptr;
    UIImageViewEx* iHeadPortraitIV_ = nullptr;
    UILabel* iNameLabel_ = nullptr;
    UILabel* iTimeLabel_ = nullptr;
    ZQBriefingPlanView* iPlanView_ = nullptr;
    ZQBriefingPlanView* iConclusionView_ = nullptr;
    UIView* iDataView_ = nullptr;
    QList<ZQBriefingDataView*> dataViews_;
    ZQBriefingVisibleRangeView* iVisibleView_ = nullptr;
    YMButton* replyBtn_ = nullptr;
    UIImageView* favourImage_ = nullptr;
    UIImageView* replyImage_ = nullptr;
    QList<WFTextView*> ymFavourArray_;
    QList<WFTextView*> ymTextArray_;
    double cardHeight_ = 0;
};
