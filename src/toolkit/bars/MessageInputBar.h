#pragma once

#include "ui/UIView.h"

#include <QPointer>
#include <QVariantList>
#include <functional>

class UITextView;
class UIViewController;

// What the input bar asks of its conversation screen.
class UIMessageDialogToolbarDelegate {
public:
    virtual ~UIMessageDialogToolbarDelegate() = default;
    virtual void sendMsgText(const QString& text) = 0;
    // A picture's cache key, a voice file's path or a video dictionary; kind 1, 2 or 3.
    virtual void sendMsgFile(const QVariant& file, int kind, const QString& duration) = 0;
    // Picked album items in pick order, every picture already written to the
    // image cache: cache keys and video dictionaries. An owner with a send
    // queue takes them all; by default each goes out through sendMsgFile.
    virtual void sendMsgFiles(const QVariantList& files);
    // Where picked album items go once written, asked when the pick is
    // confirmed. A receiver that outlives the chat (a send queue below the
    // screen) still gets pictures written after the chat closed; an empty
    // one means sendMsgFiles while the bar lives.
    virtual std::function<void(const QVariantList& files)> pickedFilesReceiver();
    virtual void updateCurrentLocation(const QVariantMap& position) = 0;
    // Not 0: "@" opens the member picker of that team group.
    virtual qint64 needProccessAt() = 0;
    virtual void updateToolbarFrame(const QRectF& frame) = 0;
    virtual void closeToolbar() = 0;
};

// The input bar under a chat as the chat sees it. The composer makes the bar
// (ComposerRoutes::makeMessageToolbar); the chat binds it to its view and
// reads what the user typed and picked. Main thread.
class MessageInputBar : public UIView {
    Q_OBJECT
public:
    static constexpr double kHeight = 49;

    using UIView::UIView;
    ~MessageInputBar() override;

    UIMessageDialogToolbarDelegate* delegate = nullptr;
    QPointer<UIViewController> parentViewController;
    QPointer<UIView> needUpdateView;
    QVariantList atUsers;
    // Entries an owner still has to send after the one it was handed. The bar
    // itself leaves it empty: picked items go to the owner's queue whole.
    QVariantList imageSendArray;

    virtual UITextView* inputTextView() const = 0;
    // Adds the bar's panels to `view`.
    virtual void bindPanViews(UIView* view) = 0;
    // Applies the input type to buttons, panel and layout; `view` ends at the bar's top.
    virtual void updateFrame(UIView* view) = 0;
    // Closes the keyboard or the open panel.
    virtual void closeInputToolbar(UIView* view) = 0;
};
