/*
 * Keeps the list of everything presented over the screens, in the order each item was last shown,
 * and works out from it which alert is in front and whether the alert window stays visible.
 * didShow and didHide edit shown_, then refresh the window and emit changed(). The queries read
 * the list through live(), so an entry without a view does not appear in their answers.
 */
#include "ui/UIPresenter.h"

#include <QCoreApplication>

#include "ui/UIApplication.h"
#include "ui/UIScreen.h"
#include "ui/UIView.h"
#include "ui/UIWindow.h"

// Guards shown_ against dangling pointers when an item dies without having called didHide. The
// derived part is already destroyed here, so didHide may compare the pointer but must not call the
// item's virtual methods.
UIPresentable::~UIPresentable()
{
    UIPresenter::sharePresenter().didHide(this);
}

QStringList UIPresentable::presentedButtonTitles() const { return {}; }

bool UIPresentable::tapPresentedButton(int index)
{
    Q_UNUSED(index)
    return false;
}

UIPresenter& UIPresenter::sharePresenter()
{
    static UIPresenter* presenter = new UIPresenter;   // lives as long as the process
    return *presenter;
}

UIPresenter::UIPresenter() = default;

// An item that is already listed moves to the end instead of appearing twice: with A and B shown,
// a second didShow(A) leaves B, A.
void UIPresenter::didShow(UIPresentable* item)
{
    if (!item) return;
    for (int i = 0; i < shown_.size(); ++i) {
        if (shown_[i].item == item) {
            shown_.removeAt(i);
            break;
        }
    }
    // The view is asked for once, at registration. If it is null at that moment, the item stays
    // out of the queries until it is shown again.
    shown_.append({item, QPointer<UIView>(item->presentedView())});
    refreshAlertWindow();
    Q_EMIT changed();
}

void UIPresenter::didHide(UIPresentable* item)
{
    for (int i = 0; i < shown_.size(); ++i) {
        if (shown_[i].item == item) {
            shown_.removeAt(i);
            // While the application object tears its windows down, no window
            // may become key again: the display they belong to is going.
            if (QCoreApplication::closingDown()) return;
            refreshAlertWindow();
            Q_EMIT changed();
            return;
        }
    }
}

QList<UIPresenter::Entry> UIPresenter::live() const
{
    // An entry whose view died without unregistering is skipped.
    QList<Entry> out;
    for (const Entry& e : shown_)
        if (e.view) out.append(e);
    return out;
}

QList<UIPresentable*> UIPresenter::shown() const
{
    QList<UIPresentable*> out;
    for (const Entry& e : live()) out.append(e.item);
    return out;
}

QList<UIPresentable*> UIPresenter::shown(UIPresentable::Kind kind) const
{
    QList<UIPresentable*> out;
    for (const Entry& e : live())
        if (e.item->presentationKind() == kind) out.append(e.item);
    return out;
}

UIPresentable* UIPresenter::top() const
{
    const QList<Entry> entries = live();
    return entries.isEmpty() ? nullptr : entries.last().item;
}

UIPresentable* UIPresenter::top(UIPresentable::Kind kind) const
{
    const QList<UIPresentable*> items = shown(kind);
    return items.isEmpty() ? nullptr : items.last();
}

UIPresentable* UIPresenter::topAlert() const
{
    const QList<Entry> entries = live();
    // Searches from the newest entry back, so a toast or HUD shown over an alert does not stop the
    // alert from being answered.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        const auto kind = it->item->presentationKind();
        if (kind == UIPresentable::Kind::Alert || kind == UIPresentable::Kind::ActionSheet)
            return it->item;
    }
    return nullptr;
}

bool UIPresenter::answerTopAlert(const QString& buttonTitle)
{
    UIPresentable* item = topAlert();
    if (!item) return false;
    // A title that is not there gives -1 and so false; when two buttons share a title, the first
    // is tapped.
    const int index = static_cast<int>(item->presentedButtonTitles().indexOf(buttonTitle));
    return index >= 0 && item->tapPresentedButton(index);
}

bool UIPresenter::answerTopAlert(int buttonIndex)
{
    UIPresentable* item = topAlert();
    return item && item->tapPresentedButton(buttonIndex);
}

UIWindow* UIPresenter::alertWindow()
{
    // The QPointer clears if the window is destroyed, and the next call then builds a new one.
    if (!alertWindow_) {
        alertWindow_ = new UIWindow(UIScreen::mainScreen().bounds());
        alertWindow_->setWindowLevel(UIWindow::kLevelAlert);
        alertWindow_->setBackgroundColor(Qt::transparent);
        alertWindow_->setHidden(true);
    }
    return alertWindow_;
}

bool UIPresenter::isAlertWindow(const UIWindow* window) const
{
    return window && alertWindow_ && window == alertWindow_.data();
}

void UIPresenter::showInAlertWindow(UIView* view)
{
    if (!view) return;
    UIWindow* window = alertWindow();
    view->setFrame(window->bounds());
    window->addSubview(view);
    if (window->isHidden()) window->makeKeyAndVisible();
}

void UIPresenter::refreshAlertWindow()
{
    if (!alertWindow_) return;
    // Only the newest alert or sheet shows; the older ones wait behind it.
    UIView* front = nullptr;
    // live() runs oldest to newest, so each match hides the one before it. With A, B and C on the
    // window, A and B end hidden and C is the front.
    for (const Entry& e : live()) {
        if (e.view && e.view->superview() == alertWindow_) {
            if (front) front->setHidden(true);
            front = e.view;
        }
    }
    if (front) front->setHidden(false);
    bool any = false;
    // Subviews count even when they are no longer registered, so a dismissed alert that is still
    // visible keeps the window up.
    for (UIView* v : alertWindow_->subviews()) {
        if (!v->isHidden()) any = true;
    }
    if (any || alertWindow_->isHidden()) return;
    alertWindow_->setHidden(true);
    // The key window goes back to the front normal window.
    const QList<UIWindow*> windows = UIApplication::sharedApplication().windows();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (*it != alertWindow_ && !(*it)->isHidden()) {
            (*it)->makeKeyWindow();
            break;
        }
    }
}

void UIPresenter::dismissAllForTesting()
{
    // Works on a copy with shown_ already empty, so a didHide that results from hiding a view
    // finds nothing to remove.
    const QList<Entry> entries = shown_;
    shown_.clear();
    for (const Entry& e : entries) {
        if (e.view) {
            e.view->setHidden(true);
            e.view->deleteLater();
        }
    }
    if (alertWindow_) alertWindow_->setHidden(true);
    Q_EMIT changed();
}
