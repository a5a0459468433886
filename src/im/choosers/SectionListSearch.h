#pragma once

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <memory>

class UIMainViewController;
class UISearchBar;
class UISearchBarDelegate;
class UIView;

// The search of a chooser whose list is in letter sections (the phone book,
// a team's members): the field on top, the first edit keeping the sections
// aside, the results as one sorted section, and cancel bringing the
// sections back. While a search runs there is no pull-down. Main thread.
namespace SectionListSearch {

// The state the screens keep under their own names.
struct State {
    bool& isSearching;
    QString& searchText;
    QVariantList& searchDataArray;
    std::shared_ptr<QVariantList>& oldDataArray;
    // Where the list stood when the search began: cancel returns there.
    QPointF& listPlace;
};

// A 44-point tool bar holding a search field "搜索" on a clear background
// with the image "bgimg", the screen's width; the field goes to `field`.
UIView* makeToolbar(double width, UISearchBarDelegate* delegate, QPointer<UISearchBar>& field,
                    const QColor& tint = QColor());
// The first edit: the cancel button shows, the sections are kept aside and
// the refresh controls are installed again, the list's place kept. False
// when a search runs already.
bool begin(UIMainViewController* list, UISearchBar* bar, const State& state);
// The results, sorted by pinyin, as the list's one section.
void show(UIMainViewController* list, const QVariantList& results);
// Cancel: the field emptied, its cancel button hidden, the kept sections
// back (when any were kept) where the list stood, the pull-down back, the
// keyboard down.
void cancel(UIMainViewController* list, UISearchBar* bar, const State& state);

} // namespace SectionListSearch
