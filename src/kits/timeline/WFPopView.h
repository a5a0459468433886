#pragma once

#include "ui/UIView.h"

#include <QPointer>
#include <QRectF>
#include <functional>

class UIButton;

// The like and comment strip that slides out to the left of a record row's
// action button: the left button (tag 1) likes or unlikes, the right one
// (tag 0) opens the comment bar. The owner creates it once, keeps it for the
// life of its screen (it survives being removed from its superview) and
// destroys it with the screen. Main thread only.
class WFPopView final : public UIView {
    Q_OBJECT
public:
    static constexpr double kWidth = 156;
    static constexpr double kHeight = 39;
    static constexpr int kLikeTag = 1;
    static constexpr int kReplyTag = 0;

    using OperationCompletion = std::function<void(int tag)>;

    // A new pop-out with a zero frame, kept by its owner.
    static WFPopView* initailzerWFOperationView();

    explicit WFPopView(const QRectF& frame = {}, QWidget* parent = nullptr);
    ~WFPopView() override;

    // Slides out of the left edge of `rect` (coordinates of `view`); a show
    // while shown only remembers `rect` for the next dismiss.
    void showAtView(UIView* view, const QRectF& rect, bool isFavour);
    // Shrinks back into the last rectangle, then leaves its superview.
    void dismiss();
    // The action of both buttons: dismiss, then the completion with the tag.
    void operationDidClicked(UIButton* button);

    bool shouldShowed() const;
    void setShouldShowed(bool shown);
    OperationCompletion didSelectedOperationCompletion() const;
    void setDidSelectedOperationCompletion(OperationCompletion completion);
    UIButton* replyButton();
    UIButton* likeButton();
    QRectF targetRect() const;
    void setTargetRect(const QRectF& rect);

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    UIButton* makeButton(int tag, const QRectF& frame, const QString& normal, const QString& highlighted);

    bool shouldShowed_ = false;
    OperationCompletion completion_;
    QPointer<UIButton> replyButton_;
    QPointer<UIButton> likeButton_;
    QRectF targetRect_;
};
