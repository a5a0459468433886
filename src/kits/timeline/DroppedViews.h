#pragma once

#include "ui/UIView.h"

#include <QList>
#include <utility>

// The views of a row's last fill leave it: hidden at once, deleted at the
// loop's next turn. They stay in the row until then, as taking a view out of
// its window walks every view the window holds: for every line of every
// fill, that made a fill cost the square of its lines. A view already taken
// out by someone else is left to them. `views` is emptied.
template <class View>
void dropViews(QList<View*>& views)
{
    for (View* view : std::as_const(views)) {
        if (!view->superview())
            continue;
        view->setHidden(true);
        view->deleteLater();
    }
    views.clear();
}
