#pragma once

#include "ui/UIBarButtonItem.h"
#include "ui/UIToolbar.h"
#include "ui/UIView.h"

#include <QPointer>
#include <functional>

struct Notification;

// The briefing editor's bar along the bottom of its screen: a white view
// whose top 44 points hold a toolbar with the period, visible-range and
// dictation items. It decides nothing itself: it reports the item taps and
// each coming change of the keyboard frame to its owner, which moves and
// sizes it. Main thread only.
class BriefingInputView final : public UIView {
    Q_OBJECT
public:
    using SwitchBlock = std::function<void(bool isInputingText)>;
    using KeyboardChange = std::function<void(double keyboardHeight)>;
    using Callback = std::function<void()>;

    static constexpr double kToolBarHeight = 44;

    // `type` is the editor step the bar serves (0 summary, 1 plan; the plan
    // step starts with the period and range items off). The bar does not
    // follow the keyboard until activated.
    BriefingInputView(const QRectF& frame, qint64 type, SwitchBlock textVoice, KeyboardChange keyboardChange,
                      QWidget* parent = nullptr);
    ~BriefingInputView() override;

    UIToolbar* toolBar() const { return toolBar_; }
    qint64 contentType() const { return contentType_; }
    UIBarButtonItem* recordButtonItem() const { return recordButtonItem_; }
    UIBarButtonItem* calendarItem() const { return calendarItem_; }

    bool isInputingText() const { return isInputingText_; }
    // Logs "显示语音" when set and "显示文字" when cleared.
    void setIsInputingText(bool inputing);

    void setTextVoice(SwitchBlock block) { textVoice_ = std::move(block); }
    void setCalendarCallBack(Callback block) { calendarCallBack_ = std::move(block); }
    void setLimitCallBack(Callback block) { limitCallBack_ = std::move(block); }
    void setRecordCallBack(Callback block) { recordCallBack_ = std::move(block); }
    void setKeyboardChange(KeyboardChange block) { keyboardChange_ = std::move(block); }

    bool isActivated() const { return isActivated_; }
    // Yes observes the keyboard's frame changes (each activation once more:
    // activations are not counted), no stops every observation.
    void setActivated(bool activated);

    // True when `view` shows one of the toolbar's items (or lies inside one):
    // an owner's tap-to-close filter lets such touches through to the item.
    bool isItemView(const UIView* view) const;

    // The toolbar's height: 0 before the first layout pass, 44 after it.
    double heightForToolBar() const;

    // Flips isInputingText and tells the switch block. No item is bound to it.
    void switchTextVoiceBarButtonItem();
    // The items' actions: run the owner's block when set.
    void switchCalendarBarButtonItem();
    void switchLimitBarButtonItem();
    void beginVoice();

    void registerForKeyboardNotifications();
    void removeForKeyboardNotifications();

    // The keyboard's end height as this bar reports it: the end frame's
    // height, or 0 for a keyboard whose end frame lies at or below the
    // screen's bottom (a keyboard that leaves).
    static double keyboardHeightOf(const Notification& notification);

    void layoutSubviews() override;

private:
    void keyboardWillChangeFrameNotification(const Notification& notification);
    void keyboardDidChangeFrameNotification(const Notification& notification);

    QPointer<UIToolbar> toolBar_;
    QPointer<UIBarButtonItem> recordButtonItem_;
    QPointer<UIBarButtonItem> calendarItem_;
    qint64 contentType_ = 0;
    bool isInputingText_ = false;
    bool isActivated_ = false;
    SwitchBlock textVoice_;
    Callback calendarCallBack_;
    Callback limitCallBack_;
    Callback recordCallBack_;
    KeyboardChange keyboardChange_;
};
