#pragma once

#include "ui/UIPresenter.h"
#include "ui/UIView.h"

#include <QStringList>
#include <functional>

class UIButton;

// What alerts and action sheets share: titled buttons by index, a cancel
// button, a completion block, and the phone's order of events. A tapped
// button calls the delegate's clicked handler, then the completion with
// the index, then dismisses the panel (will-dismiss, the fade, did-dismiss).
// A dismissal from code skips the clicked handler and the completion.
//
// The panel is a view covering the alert window; it registers with the
// presenter while shown and destroys itself once dismissed.
class UIAlertBase : public UIView, public UIPresentable {
    Q_OBJECT
public:
    using Completion = std::function<void(int buttonIndex)>;

    ~UIAlertBase() override;

    QString title() const;
    void setTitle(const QString& title);
    // Appends a button; returns its index.
    int addButtonWithTitle(const QString& title);
    int numberOfButtons() const;
    QString buttonTitleAtIndex(int index) const;   // "" outside the buttons
    int cancelButtonIndex() const;                 // -1: none
    void setCancelButtonIndex(int index);
    // Called with the index of the tapped button.
    void setCompletion(Completion completion);

    bool isShowing() const;
    // Dismisses the panel as if the button at `buttonIndex` had been chosen,
    // without the clicked handler and the completion.
    virtual void dismissWithClickedButtonIndex(int buttonIndex, bool animated);

    QString presentedTitle() const override;
    QStringList presentedButtonTitles() const override;
    bool tapPresentedButton(int index) override;
    UIView* presentedView() const override;

protected:
    explicit UIAlertBase(const QString& title);

    // Shows the panel in the alert window (nothing when already shown).
    void present();
    // A button was tapped (or answered by a test).
    void buttonTapped(int index);
    // The button that answers with `index`, wired to buttonTapped.
    UIButton* makeButton(int index, const QFont& font, const QColor& color, UIView* parent);
    // A centred label of any number of lines, `width` wide at (x, y) in
    // `parent`; returns its height (0 and no label for an empty text).
    static qreal addTextLabel(const QString& text, const QFont& font, const QColor& color, qreal x,
                              qreal y, qreal width, UIView* parent);
    // A hairline.
    static void addSeparator(const QRectF& frame, UIView* parent);

    // The events, forwarded by each kind to its own delegate.
    virtual void notifyWillPresent() {}
    virtual void notifyDidPresent() {}
    virtual void notifyClicked(int index) = 0;
    virtual void notifyWillDismiss(int index) = 0;
    virtual void notifyDidDismiss(int index) = 0;
    // Builds the panel's subviews; called each time the panel is shown.
    virtual void buildContents() = 0;

    QStringList buttons_;
    int cancelIndex_ = -1;

private:
    QString title_;
    Completion completion_;
    bool showing_ = false;
    bool dismissing_ = false;
};
