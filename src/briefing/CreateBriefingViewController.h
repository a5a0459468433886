#pragma once

#include "briefing/OptionLimitView.h"
#include "foundation/NotificationCenter.h"
#include "kits/briefingviews/BriefingView.h"
#include "kits/briefingviews/DataAggregationModel.h"
#include "shell/ZQBaseViewController.h"
#include "toolkit/base/TimerClock.h"
#include "ui/UIGestureRecognizer.h"
#include "ui/UILabel.h"
#include "ui/UITextView.h"

#include <QList>
#include <QPointer>
#include <memory>
#include <optional>

class BriefingDictation;
class BriefingInputView;
class BriefingRefreshButton;
class ProgressHUD;
class UIPopupView;
class UILabel;
class ZQBriefingDetailRequestModel;
class ZQPersonModel;
class ZQRecord;
class UITapGestureRecognizer;

// Height of the option bar and of the keyboard toolbar at rest, in points.
inline constexpr double kCreateBriefingOptionLimitViewHeight = 35;
inline constexpr double kCreateBriefingInputViewToolBarHegiht = 44;

// The briefing editor for one kind (0 day, 1 week, 2 month, 3 year) at one
// step (0 summary, 1 plan), titled by both ("今日总结", "下周计划", ...).
// Openers set its inputs before its view loads and push the summary step;
// "下一步" pushes the plan step, "发布" saves the briefing and, a second
// later, returns to the screen that opened the summary step.
//
// The summary step of a new briefing shows the logged-in user's figures of
// the chosen period (only the newest request's reply counts); an edit shows
// the figures its opener put into the table. Main thread.
//
// Along the bottom it keeps the option bar over the keyboard toolbar; both
// rise with the keyboard, and while it is up a tap anywhere but on a
// toolbar item closes it. The toolbar's dictation item dictates into the
// step's text.
class CreateBriefingViewController final : public ZQBaseViewController,
                                           public UITextViewDelegate,
                                           public UIGestureRecognizerDelegate {
    Q_OBJECT
public:
    static constexpr int kMaxTextLength = 10000;
    static constexpr double kTextViewHeight = 100;
    // The bar items keep the screen's own "取消" / "上一步" when pushed.
    static constexpr quint64 kOwnLeftItem = 2;

    explicit CreateBriefingViewController(qint64 type = 0, qint64 contentType = 0, QObject* parent = nullptr);
    ~CreateBriefingViewController() override;

    // A new editor of that kind at the summary step.
    static CreateBriefingViewController* initWithType(qint64 type);
    static CreateBriefingViewController* initWithType(qint64 type, qint64 contentType);
    // The title of a kind at a step; "" for another kind.
    static QString titleOf(qint64 type, qint64 contentType);
    // The placeholder of an empty text; never taken for text.
    static QString placeholderText();

    // The period key ("yyyy-MM-dd" of the period's first day) of a period
    // label of a kind; nothing when the label does not name a period of it.
    static std::optional<QString> formartSelectedDateString(const QString& label, qint64 type);
    // The five standard figure rows of a record with the thirteen counters.
    template <class Counters>
    static BriefingView::Rows figureRowsOf(const Counters& r)
    {
        return figureRows({r.AmountDeal(), r.AmountRtn(), r.AccountInc(), r.AccountVisit(), r.OpportunityInc(),
                           r.OpportunityProcess(), r.OpportunityWin(), r.OpportunityLose(), r.ContactInc(),
                           r.ContactRe(), r.RecordNum(), r.TrendsNum(), r.TrackNum()});
    }
    // The rows of thirteen counters in their group order ("--" for a missing one).
    static BriefingView::Rows figureRows(const QStringList& counters);

    qint64 briefingType() const { return briefingType_; }
    qint64 contentType() const { return contentType_; }
    QString briefingPlanText() const { return briefingPlanText_; }
    void setBriefingPlanText(const QString& text) { briefingPlanText_ = text; }
    QString briefingSummaryText() const { return briefingSummaryText_; }
    void setBriefingSummaryText(const QString& text) { briefingSummaryText_ = text; }
    QList<std::shared_ptr<ZQPersonModel>> arrayOptionLimitPersons() const { return arrayOptionLimitPersons_; }
    void setArrayOptionLimitPersons(const QList<std::shared_ptr<ZQPersonModel>>& persons)
    {
        arrayOptionLimitPersons_ = persons;
    }
    QString selectedDateString() const { return selectedDateString_; }
    void setSelectedDateString(const QString& text) { selectedDateString_ = text; }
    bool isEdit() const { return isEdit_; }
    void setIsEdit(bool edit) { isEdit_ = edit; }
    // An edit opened from the briefing detail screen returns there.
    bool isFromBriefDetail() const { return isFromBriefDetail_; }
    void setIsFromBriefDetail(bool fromDetail) { isFromBriefDetail_ = fromDetail; }
    QString selectedOptionLimitPersons() const { return selectedOptionLimitPersons_; }
    void setSelectedOptionLimitPersons(const QString& names) { selectedOptionLimitPersons_ = names; }
    QString briefingID() const { return briefingID_; }
    void setBriefingID(const QString& id) { briefingID_ = id; }

    UITextView* textView() const { return textView_.data(); }
    UILabel* placeholderLabel() const { return placeholderLabel_.data(); }
    OptionLimitView* optionLimitView() const { return optionLimitView_.data(); }
    // The keyboard toolbar.
    BriefingInputView* inputView() const;
    // The step's dictation (null until the view loaded).
    BriefingDictation* dictation() const;
    // The tap recogniser that closes the keyboard: on the view only while
    // the keyboard is up.
    UITapGestureRecognizer* dismissRecognizer() const;
    BriefingView* briefingView() const { return briefingView_.data(); }
    BriefingRefreshButton* refreshBriefingDataBtn() const;
    UIPopupView* popupView() const;
    // The text of this step ("" while only the placeholder shows).
    QString currentText() const;
    // A publish is out, or succeeded and the return is pending: "发布" and
    // "上一步" do nothing meanwhile.
    bool isPublishing() const { return publishing_ || published_; }

    // --- Bar items.
    void clickNext();
    void clickPrev();
    void publishBrief();
    // Back to the screen that opened the summary step, when it is still on
    // the stack.
    void navigationToBriefListVC();

    // --- The visible range: the colleague picker, the logged-in user locked out.
    void chooseVisibleRange();
    void gotoCompanyContactSingleSelect(bool single, const QList<std::shared_ptr<ZQRecord>>& cannotReSelectUsers,
                                        const QList<std::shared_ptr<ZQRecord>>& selectedUsers);

    // --- Period and figures (summary step).
    // Makes the figures table of "--" rows; at the plan step nothing.
    void setUpBriefingView();
    void requestBriefDataWithTimeType(qint64 type, const QString& timePeriod);
    void getMyBriefingData(const std::shared_ptr<ZQBriefingDetailRequestModel>& param);
    // Asks again for the figures of the shown period.
    void refreshBriefingData();
    // Opens the period popup (summary step of a new briefing).
    void setUpPickerView();
    void dismissPopupViewSwitchInputState();
    // A period chosen: shown at once, its figures asked for.
    void choosePeriod(const QString& label);
    // The figures requests sent so far.
    quint64 figuresRequests() const { return newestFigures_; }

    // --- Bars and keyboard.
    void setUpInputView();
    void setUpOption();
    // Observes the keyboard so that a tap closes it while it is up; run at
    // each appearance, undone once the screen has disappeared.
    void setUpForDismissKeyboard();
    void tapAnywhereToDismissKeyboard();
    // Ends editing and brings both bars back to their places at rest in 0.25 s.
    void keyBoardDismiss();
    // The bottom of the visible area (see setUpOption).
    double visibleBottom();
    // Both bars for a keyboard of that height (0: none, the bars at rest).
    void layOutBars(double keyboardHeight);
    // The tap filter: touches on the toolbar's items stay theirs.
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* recognizer, const UITouch& touch) override;

    // --- Text view.
    void textViewDidBeginEditing(UITextView* textView) override;
    void textViewDidEndEditing(UITextView* textView) override;
    void textViewDidChange(UITextView* textView) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void removeDismissKeyboard();
    void removeDismissTap();
    void setUpBarButtonItem();
    void setUpTextView();
    void setUpBriefingDataRefreshBtn();
    void showPlaceholderIfEmpty();
    void applyVisibleRange(const QList<std::shared_ptr<ZQPersonModel>>& chosen);
    void figuresFailed();
    void figuresArrived(const BriefingView::Rows& rows);

    qint64 briefingType_ = 0;
    qint64 contentType_ = 0;
    QString briefingPlanText_;
    QString briefingSummaryText_;
    QList<std::shared_ptr<ZQPersonModel>> arrayOptionLimitPersons_;
    QString selectedDateString_;
    bool isEdit_ = false;
    bool isFromBriefDetail_ = false;
    QString selectedOptionLimitPersons_;
    QString briefingID_;

    QPointer<UITextView> textView_;
    QPointer<UILabel> placeholderLabel_;
    QPointer<OptionLimitView> optionLimitView_;
    QPointer<BriefingInputView> inputView_;
    std::unique_ptr<BriefingDictation> dictation_;
    QPointer<UITapGestureRecognizer> dismissTap_;
    // The keyboard observers of the present appearance.
    QList<NotificationCenter::Token> keyboardObservers_;
    bool dismissByTap_ = false;
    QPointer<BriefingView> briefingView_;
    QPointer<BriefingRefreshButton> refreshBriefingDataBtn_;
    QPointer<UIPopupView> popupView_;
    QPointer<ProgressHUD> loading_;
    // The screen below the summary step when it was pushed.
    QPointer<UIViewController> opener_;
    quint64 newestFigures_ = 0;
    bool publishing_ = false;
    bool published_ = false;
    bool dismissingKeyboard_ = false;
    std::optional<TimerClock::Id> returnTimer_;
    TimerClock* returnClock_ = nullptr; // the clock the return waits on
};
