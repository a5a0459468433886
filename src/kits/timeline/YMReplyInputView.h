#pragma once

#include "foundation/IndexPath.h"
#include "ui/UITextView.h"
#include "ui/UIView.h"
#include "ui/WeakDelegate.h"

#include <QPointer>
#include <optional>

class UIImageView;
class UILabel;
class UITextField;
struct Notification;

// What the comment bar hands to its owner, in this order on a send: the
// text exactly as typed with the bar's reply tag, then `destorySelf` once
// the bar has hidden itself (after a send or a tap on the dimmed area). The
// owner removes the bar in `destorySelf`.
class InputDelegate {
public:
    virtual ~InputDelegate() = default;
    virtual void YMReplyInputWithReply(const QString& text, const std::optional<IndexPath>& replyTag) = 0;
    virtual void destorySelf() = 0;
};

// The comment bar of the timelines: a white strip holding one text view that
// rides on top of the keyboard and dims the owner's view with an overlay
// that dismisses it when tapped. Return sends; a comment holds at most 200
// UTF-16 units. The bar grows upwards from 44 to at most 78 points as the
// text wraps. Main thread.
class YMReplyInputView final : public UIView, public UITextViewDelegate {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 200;
    static constexpr double kOneLineHeight = 44;
    static constexpr double kMaxHeight = 78;

    // The bar at `frame`, already showing itself, with its overlay in
    // `aboveView` (none: no overlay). The overlay goes with the bar.
    YMReplyInputView(const QRectF& frame, UIView* aboveView, QWidget* parent = nullptr);
    ~YMReplyInputView() override;

    QString text() const;
    // Sets the text, shows or hides the placeholder and resizes.
    void setText(const QString& text);
    void setPlaceholder(const QString& text);

    void showCommentView();
    // Hides the bar and the overlay, drops the keyboard, then `destorySelf`.
    void disappear();
    void sendButtonPressed();
    void returnButtonPressed();
    bool resignFirstResponder() override;

    void fitText();
    void adjustTextInputHeightForText(const QString& text, bool animated);
    // Sets the rounded field and the text view for a bar `barHeight` high.
    void placeTextField(double barHeight);

    InputDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(InputDelegate* delegate) { delegate_.set(delegate); }
    std::optional<IndexPath> replyTag() const { return replyTag_; }
    void setReplyTag(const std::optional<IndexPath>& tag) { replyTag_ = tag; }
    double keyboardHeight() const { return keyboardHeight_; }
    bool autoResizeOnKeyboardVisibilityChanged() const { return following_; }
    UITextView* textView() const { return textView_; }
    // The rounded field drawn behind the text view.
    UITextField* textViewBackgroundView() const { return textViewBackgroundView_; }
    UILabel* lblPlaceholder() const { return lblPlaceholder_; }
    UIView* tapView() const { return tapView_; }

    void layoutSubviews() override;
    void didMoveToSuperview() override;

    void textViewDidBeginEditing(UITextView* textView) override;
    void textViewDidEndEditing(UITextView* textView) override;
    bool textView(UITextView* textView, NSRange range, const QString& text) override;
    void textViewDidChange(UITextView* textView) override;

private:
    void composeView();
    void listenForKeyboardNotifications(bool listen);
    void updateKeyboardProperties(const Notification& notification);
    void keyboardWillShow(const Notification& notification);
    void keyboardDidShow();
    void keyboardWillHide(const Notification& notification);
    void beganEditing();
    void endedEditing();
    void showPlaceholderIfEmpty();
    // Hides the bar and the overlay and lets the keyboard go.
    void hideWithKeyboard();
    // Puts `text` in, cut to the longest prefix of whole characters within
    // the limit, with the cursor after `cursor` (clamped to the kept text).
    void takeCutText(const QString& text, int cursor);

    double topGap_ = 8;
    double keyboardAnimationDuration_ = 0.4;
    int keyboardAnimationCurve_ = 0;
    double keyboardHeight_ = 216;
    double inputHeightWithShadow_ = kOneLineHeight;
    bool following_ = false;
    QPointer<UIView> tapView_;
    UIImageView* inputBackgroundView_ = nullptr;
    UITextField* textViewBackgroundView_ = nullptr;
    UITextView* textView_ = nullptr;
    UILabel* lblPlaceholder_ = nullptr;
    UIView* separator_ = nullptr;
    WeakDelegate<InputDelegate> delegate_;
    std::optional<IndexPath> replyTag_;
};
