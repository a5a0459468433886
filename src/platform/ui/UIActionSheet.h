#pragma once

#include "ui/UIAlertBase.h"
#include "ui/WeakDelegate.h"

class UIActionSheet;

// Receives an action sheet's events. All optional.
class UIActionSheetDelegate {
public:
    virtual ~UIActionSheetDelegate() = default;
    // A button was tapped (the cancel button also by a tap outside the sheet).
    virtual void actionSheet(UIActionSheet* actionSheet, int buttonIndex);
    virtual void willPresentActionSheet(UIActionSheet* actionSheet);
    virtual void didPresentActionSheet(UIActionSheet* actionSheet);
    virtual void actionSheetWillDismiss(UIActionSheet* actionSheet, int buttonIndex);
    virtual void actionSheetDidDismiss(UIActionSheet* actionSheet, int buttonIndex);
};

// A list of choices rising from the bottom of the screen. Button indexes
// follow the phone: the destructive button (when given) is 0, the other
// buttons follow in order, the cancel button comes after them; added
// buttons come last. The cancel button is shown apart at the bottom; a tap
// on the dimmed screen above the sheet chooses it.
class UIActionSheet : public UIAlertBase {
    Q_OBJECT
public:
    UIActionSheet(const QString& title, UIActionSheetDelegate* delegate,
                  const QString& cancelButtonTitle, const QString& destructiveButtonTitle,
                  const QStringList& otherButtonTitles);
    ~UIActionSheet() override;

    // The block form: shows a sheet without a delegate and calls
    // `completion` with the tapped button's index.
    static UIActionSheet* showInView(UIView* view, const QString& title, const QString& cancelButtonTitle,
                                     const QString& destructiveButtonTitle,
                                     const QStringList& otherButtonTitles, Completion completion);

    UIActionSheetDelegate* delegate() const;
    void setDelegate(UIActionSheetDelegate* delegate);
    int destructiveButtonIndex() const;   // -1: none
    void setDestructiveButtonIndex(int index);
    int firstOtherButtonIndex() const;    // -1: none

    // Shows the sheet over the whole screen; `view` only says where it was asked for.
    virtual void showInView(UIView* view);

    Kind presentationKind() const override;
    QString presentedMessage() const override;

    void touchesEnded(const UITouch& touch) override;

protected:
    void notifyWillPresent() override;
    void notifyDidPresent() override;
    void notifyClicked(int index) override;
    void notifyWillDismiss(int index) override;
    void notifyDidDismiss(int index) override;
    void buildContents() override;

private:
    WeakDelegate<UIActionSheetDelegate> delegate_;
    int destructiveIndex_ = -1;
    int firstOtherIndex_ = -1;
    QList<UIView*> groups_;
};
