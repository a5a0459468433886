#pragma once

#include "ui/UIView.h"

#include <QPointer>
#include <QVariantList>

class UITextView;
class UIViewController;

// What the input bar asks of its conversation screen.
class UIMessageDialogToolbarDelegate {
public:
    virtual ~UIMessageDialogToolbarDelegate() = default;
    virtual void sendMsgText(const QString& text) = 0;
    // A picture's cache key, a voice file's path or a video dictionary; kind 1, 2 or 3.
    virtual void sendMsgFile(const QVariant& file, int kind, const QString& duration) = 0;
    virtual void updateCurrentLocation(const QVariantMap& position) = 0;
    // Not 0: "@" opens the member picker of that team group.
    virtual qint64 needProccessAt() = 0;
    virtual void updateToolbarFrame(const QRectF& frame) = 0;
    virtual void closeToolbar() = 0;
};

// The input bar under a chat: a text view for now (the composer work adds
// the voice, emoji and "more" panels). It keeps the view it resizes at its top.
class UIMessageDialogToolbar final : public UIView {
    Q_OBJECT
public:
    static constexpr double kHeight = 49;

    explicit UIMessageDialogToolbar(QWidget* parent = nullptr);
    ~UIMessageDialogToolbar() override;

    UIMessageDialogToolbarDelegate* delegate = nullptr;
    QPointer<UIViewController> parentViewController;
    QPointer<UIView> needUpdateView;
    UITextView* inputTextView() const { return inputTextView_; }
    QVariantList imageSendArray;
    QVariantList atUsers;

    // Adds the bar's panels to `view` (none yet).
    void bindPanViews(UIView* view);
    // Puts `view`'s bottom edge on the bar's top.
    void updateFrame(UIView* view);
    // While editing only ends editing; otherwise the bar stays down and the
    // table scrolls to its end.
    void closeInputToolbar(UIView* view);

    void layoutSubviews() override;

private:
    UITextView* inputTextView_ = nullptr;
};
