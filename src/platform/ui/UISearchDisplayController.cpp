/*
 * Puts itself between a search bar and the delegate the bar already had, and drives a results
 * table from the bar's reports. Start of editing and changes of text switch the search on, while
 * the cancel report switches it off. On a text change the order matters: the table is placed, the
 * earlier delegate is told, the rows are reloaded and then the caption is settled. The bar, the
 * screen and the views are held by guarded pointers, so each is tested before use.
 */
#include "ui/UISearchDisplayController.h"

#include "ui/UILabel.h"
#include "ui/UITableView.h"
#include "ui/UITableViewDataSource.h"
#include "ui/UITableViewDelegate.h"
#include "ui/UIViewController.h"

#include <algorithm>

namespace {

constexpr double kCaptionTop = 60;
constexpr double kCaptionHeight = 30;

} // namespace

bool UISearchDisplayDelegate::shouldReloadTableForSearchString(UISearchDisplayController*, const QString&)
{
    return true;
}

UISearchDisplayController::UISearchDisplayController(UISearchBar* searchBar, UIViewController* contentsController)
    : QObject(contentsController), bar_(searchBar), contents_(contentsController)
{
    // The earlier delegate is read before this object takes its place; the other order would make
    // the reports forward to this object itself.
    if (bar_) {
        barDelegate_ = bar_->delegate();
        // A delegate that is also a QObject can be watched for its destruction. The flag remembers
        // that it was one, because a null guard alone can't tell a destroyed object from a
        // delegate that never was a QObject.
        barDelegateObject_ = dynamic_cast<QObject*>(barDelegate_);
        barDelegateIsObject_ = barDelegateObject_ != nullptr;
        bar_->setDelegate(this);
    }
    auto* results = new UITableView(QRectF(), UITableView::Style::Plain);
    results->setHidden(true);
    auto* caption = new UILabel(QRectF(0, kCaptionTop, 0, kCaptionHeight));
    caption->setText(QString::fromUtf8(kNoResultsText));
    caption->setTextAlignment(NSTextAlignment::Center);
    caption->setTextColor(QColor(153, 153, 153));
    caption->setHidden(true);
    results->addSubview(caption);
    results_ = results;
    caption_ = caption;
}

UISearchDisplayController::~UISearchDisplayController()
{
    // A delegate that someone else set on the bar in the meantime is left in place.
    if (bar_ && bar_->delegate() == this)
        bar_->setDelegate(nullptr);
    // Once placed, the table is left to its host view; one that was never placed has no superview
    // and is deleted here.
    if (results_ && !results_->superview())
        delete results_.data();
}

void UISearchDisplayController::setSearchResultsDataSource(UITableViewDataSource* dataSource)
{
    if (results_)
        results_->setDataSource(dataSource);
}

void UISearchDisplayController::setSearchResultsDelegate(UITableViewDelegate* delegate)
{
    if (results_)
        results_->setDelegate(delegate);
}

void UISearchDisplayController::setActive(bool active, bool animated)
{
    if (active_ == active)
        return;
    // The flag changes before the bar is touched, so a report arriving during these calls sees the
    // new state, and a nested call with the same value returns at once.
    active_ = active;
    if (bar_)
        bar_->setShowsCancelButton(active, animated);
    if (!active) {
        if (bar_) {
            // setText() sends no textDidChange, so the table has to be hidden explicitly below.
            bar_->setText(QString());
            bar_->resignFirstResponder();
        }
        if (results_)
            results_->setHidden(true);
    }
}

// Fits the table between the bar's bottom edge and the bottom of the host view. It runs on every
// change to non-empty text, so it picks up a bar or host that has moved or resized.
void UISearchDisplayController::placeResults()
{
    if (!results_ || !contents_ || !bar_)
        return;
    UIView* host = contents_->view();
    if (!host)
        return;
    if (results_->superview() != host)
        host->addSubview(results_);
    const QRectF bar = bar_->convertRectToView(bar_->bounds(), host);
    const QRectF bounds = host->bounds();
    // In a host 480 high with the bar ending at 64, the table starts at 64 and is 416 high. The
    // two clamps keep it from starting above the host or getting a negative height.
    const double top = std::max(0.0, bar.bottom());
    results_->setFrame(QRectF(0, top, bounds.width(), std::max(0.0, bounds.height() - top)));
    if (caption_)
        caption_->setFrame(QRectF(0, kCaptionTop, bounds.width(), kCaptionHeight));
    // Views added to the host since the last placement would otherwise cover the results.
    host->bringSubviewToFront(results_);
}

void UISearchDisplayController::updateCaption()
{
    if (!results_ || !caption_)
        return;
    // Rows are summed over all sections, so sections of 0 and 2 rows hide the caption; no sections
    // at all show it.
    int rows = 0;
    for (int section = 0; section < results_->numberOfSections(); ++section)
        rows += results_->numberOfRowsInSection(section);
    caption_->setHidden(rows > 0);
}

// --- The bar's reports, passed on ----------------------------------------------------------

namespace {

template <class F>
void forward(UISearchBarDelegate* delegate, bool isObject, const QPointer<QObject>& object, F&& call)
{
    // A QObject delegate is called only while its guard is still set. Any other delegate is known
    // by its raw pointer alone and must outlive its use here.
    if (delegate && (!isObject || object))
        call(delegate);
}

} // namespace

bool UISearchDisplayController::searchBarShouldBeginEditing(UISearchBar* searchBar)
{
    // Stays yes when there is no earlier delegate to ask.
    bool answer = true;
    forward(barDelegate_, barDelegateIsObject_, barDelegateObject_,
            [&](UISearchBarDelegate* d) { answer = d->searchBarShouldBeginEditing(searchBar); });
    return answer;
}

void UISearchDisplayController::searchBarTextDidBeginEditing(UISearchBar* searchBar)
{
    // Activated first, so the earlier delegate already finds isActive() true.
    setActive(true, true);
    forward(barDelegate_, barDelegateIsObject_, barDelegateObject_,
            [&](UISearchBarDelegate* d) { d->searchBarTextDidBeginEditing(searchBar); });
}

bool UISearchDisplayController::searchBarShouldEndEditing(UISearchBar* searchBar)
{
    bool answer = true;
    forward(barDelegate_, barDelegateIsObject_, barDelegateObject_,
            [&](UISearchBarDelegate* d) { answer = d->searchBarShouldEndEditing(searchBar); });
    return answer;
}

void UISearchDisplayController::searchBarTextDidEndEditing(UISearchBar* searchBar)
{
    forward(barDelegate_, barDelegateIsObject_, barDelegateObject_,
            [&](UISearchBarDelegate* d) { d->searchBarTextDidEndEditing(searchBar); });
}

void UISearchDisplayController::textDidChange(UISearchBar* searchBar, const QString& searchText)
{
    if (!active_)
        setActive(true, true);
    if (results_) {
        if (searchText.isEmpty()) {
            results_->setHidden(true);
        } else {
            placeResults();
            results_->setHidden(false);
        }
    }
    // Told before the reload, so a delegate that filters its data here has the new rows ready when
    // the table asks for them.
    forward(barDelegate_, barDelegateIsObject_, barDelegateObject_,
            [&](UISearchBarDelegate* d) { d->textDidChange(searchBar, searchText); });
    const bool reload = delegate_ ? delegate_->shouldReloadTableForSearchString(this, searchText) : true;
    if (reload && results_)
        results_->reloadData();
    // Runs even when the reload was declined, since the screen may have reloaded the table itself.
    updateCaption();
}

void UISearchDisplayController::searchBarSearchButtonClicked(UISearchBar* searchBar)
{
    forward(barDelegate_, barDelegateIsObject_, barDelegateObject_,
            [&](UISearchBarDelegate* d) { d->searchBarSearchButtonClicked(searchBar); });
}

void UISearchDisplayController::searchBarCancelButtonClicked(UISearchBar* searchBar)
{
    // Passed on before the search ends, because ending it clears the text the delegate may still
    // want to read.
    forward(barDelegate_, barDelegateIsObject_, barDelegateObject_,
            [&](UISearchBarDelegate* d) { d->searchBarCancelButtonClicked(searchBar); });
    setActive(false, true);
}
