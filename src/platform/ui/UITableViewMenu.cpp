#include "ui/UITableViewMenu.h"

#include "ui/UILongPressGestureRecognizer.h"
#include "ui/UIMenuController.h"
#include "ui/UITableView.h"
#include "ui/UITableViewDelegate.h"

#include <QPointer>

namespace UITableViewMenu {

void install(UITableView* table)
{
    QPointer<UITableView> guard(table);
    auto* press = new UILongPressGestureRecognizer(table, [guard](UIGestureRecognizer* recognizer) {
        if (!guard || recognizer->state() != UIGestureRecognizer::State::Began)
            return;
        const std::optional<IndexPath> path = guard->indexPathForRowAtPoint(recognizer->locationInView(guard));
        auto* asked = dynamic_cast<UITableViewMenuDelegate*>(guard->delegate());
        if (!path || !asked || !asked->shouldShowMenuForRowAtIndexPath(guard, *path))
            return;
        UIMenuController& menu = UIMenuController::sharedMenuController();
        menu.setTargetRect(guard->rectForRowAtIndexPath(*path), guard);
        menu.setMenuVisible(true, true);
    });
    press->setObjectName(QString::fromLatin1(kRecognizerName));
    press->setCancelsTouchesInView(false);
    table->addGestureRecognizer(press);
}

} // namespace UITableViewMenu
