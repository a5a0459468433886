#pragma once

#include "ui/UIAlertBase.h"
#include "ui/WeakDelegate.h"

class UIAlertView;
class UITextField;

// Receives an alert's events. All optional.
class UIAlertViewDelegate {
public:
    virtual ~UIAlertViewDelegate() = default;
    // A button was tapped.
    virtual void alertView(UIAlertView* alertView, int buttonIndex);
    virtual void willPresentAlertView(UIAlertView* alertView);
    virtual void didPresentAlertView(UIAlertView* alertView);
    virtual void alertViewWillDismiss(UIAlertView* alertView, int buttonIndex);
    virtual void alertViewDidDismiss(UIAlertView* alertView, int buttonIndex);
};

// A modal alert: title, message, buttons and optionally text fields, in a
// box centred over the screen. Button indexes follow the phone: the cancel
// button is 0 and the other buttons count from 1; without a cancel button
// the others count from 0; added buttons come after them. Two buttons sit
// side by side (cancel on the left); more are stacked with cancel last.
//
//   auto* alert = new UIAlertView("提示", "确定删除？", this, "取消", {"确定"});
//   alert->show();                       // the alert destroys itself once dismissed
class UIAlertView : public UIAlertBase {
    Q_OBJECT
public:
    enum class Style { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

    UIAlertView(const QString& title, const QString& message, UIAlertViewDelegate* delegate = nullptr,
                const QString& cancelButtonTitle = {}, const QStringList& otherButtonTitles = {});
    ~UIAlertView() override;

    // The block form: shows an alert without a delegate and calls
    // `completion` with the tapped button's index.
    static UIAlertView* showWithTitle(const QString& title, const QString& message,
                                      const QString& cancelButtonTitle,
                                      const QStringList& otherButtonTitles, Completion completion);

    QString message() const;
    void setMessage(const QString& message);
    UIAlertViewDelegate* delegate() const;
    void setDelegate(UIAlertViewDelegate* delegate);
    int firstOtherButtonIndex() const;   // -1 when there is no other button

    Style alertViewStyle() const;
    void setAlertViewStyle(Style style);
    // The text fields of the input styles (index 1: the password of the
    // login style); null for an index the style does not have.
    UITextField* textFieldAtIndex(int index) const;

    virtual void show();

    Kind presentationKind() const override;
    QString presentedMessage() const override;

protected:
    void notifyWillPresent() override;
    void notifyDidPresent() override;
    void notifyClicked(int index) override;
    void notifyWillDismiss(int index) override;
    void notifyDidDismiss(int index) override;
    void buildContents() override;

private:
    void makeTextFields();
    void centreBox();

    QString message_;
    WeakDelegate<UIAlertViewDelegate> delegate_;
    int firstOtherIndex_ = -1;
    Style style_ = Style::Default;
    QList<UITextField*> fields_;
    UIView* box_ = nullptr;
};
