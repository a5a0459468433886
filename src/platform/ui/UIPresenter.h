#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class UIView;
class UIWindow;

// Something the presenter shows over the screens: an alert, an action sheet,
// a toast or a progress HUD. Each registers with the presenter when it shows
// and unregisters when it goes, so tests and the screen driver find it in one
// place and can answer it as a person would.
class UIPresentable {
public:
    enum class Kind { Alert, ActionSheet, Toast, HUD };

    virtual ~UIPresentable();

    virtual Kind presentationKind() const = 0;
    virtual QString presentedTitle() const = 0;
    virtual QString presentedMessage() const = 0;
    // Button titles in button-index order.
    virtual QStringList presentedButtonTitles() const;
    // Taps the button with that index as the user would; false when there is none.
    virtual bool tapPresentedButton(int index);
    // The view that shows it.
    virtual UIView* presentedView() const = 0;
};

// The single place through which alerts, sheets, toasts and HUDs are shown.
// Alerts and sheets appear in their own window above every other window; the
// newest is in front and answers first.
class UIPresenter final : public QObject {
    Q_OBJECT
public:
    static UIPresenter& sharePresenter();

    // Registered by the presentables themselves.
    void didShow(UIPresentable* item);
    void didHide(UIPresentable* item);

    // What is shown, oldest first.
    QList<UIPresentable*> shown() const;
    QList<UIPresentable*> shown(UIPresentable::Kind kind) const;
    UIPresentable* top() const;
    // The front alert or action sheet (what a person must answer first).
    UIPresentable* topAlert() const;
    UIPresentable* top(UIPresentable::Kind kind) const;

    // Answers the front alert or sheet by button title or index; false when
    // nothing is shown or it has no such button.
    bool answerTopAlert(const QString& buttonTitle);
    bool answerTopAlert(int buttonIndex);

    // The window alerts and sheets are shown in (made on first use). It is
    // visible only while one of them is shown.
    UIWindow* alertWindow();
    // True for the alert window (false while none has been made).
    bool isAlertWindow(const UIWindow* window) const;
    // Adds an alert's or sheet's view to the front of the alert window.
    void showInAlertWindow(UIView* view);
    // Shows only the front alert or sheet; hides the alert window when none
    // is left on it (called again once a dismissed one has faded out).
    void refreshAlertWindow();

    // Removes every alert, sheet and HUD that is still shown (between tests).
    void dismissAllForTesting();

Q_SIGNALS:
    void changed();

private:
    UIPresenter();

    struct Entry {
        UIPresentable* item = nullptr;
        QPointer<UIView> view;
    };
    QList<Entry> live() const;

    QList<Entry> shown_;
    QPointer<UIWindow> alertWindow_;
};
