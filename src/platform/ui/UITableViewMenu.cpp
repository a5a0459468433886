/*
 * Connects a long press on a table row to the shared edit menu. The recogniser finds the row and
 * asks the table's delegate whether to show a menu; the menu then talks to a RowMenuTarget, which
 * passes its questions and the copy action back to that delegate together with the remembered row.
 * One target serves the whole table, so it holds just the row pressed last.
 */
#include "ui/UITableViewMenu.h"

#include "ui/UILongPressGestureRecognizer.h"
#include "ui/UITableView.h"
#include "ui/UITableViewDelegate.h"

#include <QObject>
#include <QPointer>

bool UITableViewMenuDelegate::canPerformActionForRowAtIndexPath(UITableView*, UIMenuController::Action,
                                                                const IndexPath&)
{
    return false;
}

void UITableViewMenuDelegate::performActionForRowAtIndexPath(UITableView*, UIMenuController::Action,
                                                             const IndexPath&)
{
}

namespace {

// Stands for the pressed row before the menu: the table's delegate answers
// for it. Owned by the table.
class RowMenuTarget final : public QObject, public UIMenuTarget {
public:
    // Being the table's child, the target lives as long as the table, which the recogniser's raw
    // pointer to it relies on.
    explicit RowMenuTarget(UITableView* table) : QObject(table), table_(table) {}

    void setRow(const IndexPath& path) { row_ = path; }

    bool canPerformAction(UIMenuController::Action action, QObject*) const override
    {
        UITableViewMenuDelegate* asked = delegate();
        return asked && asked->canPerformActionForRowAtIndexPath(table_, action, row_);
    }
    void copy() override
    {
        if (UITableViewMenuDelegate* asked = delegate())
            asked->performActionForRowAtIndexPath(table_, UIMenuController::Action::Copy, row_);
    }

private:
    UITableViewMenuDelegate* delegate() const
    {
        // Looked up on each call, so a changed delegate takes effect at once; one that is not a
        // UITableViewMenuDelegate offers no actions.
        return table_ ? dynamic_cast<UITableViewMenuDelegate*>(table_->delegate()) : nullptr;
    }

    QPointer<UITableView> table_;
    IndexPath row_;
};

} // namespace

namespace UITableViewMenu {

void install(UITableView* table)
{
    QPointer<UITableView> guard(table);
    auto* target = new RowMenuTarget(table);
    auto* press = new UILongPressGestureRecognizer(table, [guard, target](UIGestureRecognizer* recognizer) {
        // Later states of the same press are ignored, so one press opens the menu once.
        if (!guard || recognizer->state() != UIGestureRecognizer::State::Began)
            return;
        const std::optional<IndexPath> path = guard->indexPathForRowAtPoint(recognizer->locationInView(guard));
        auto* asked = dynamic_cast<UITableViewMenuDelegate*>(guard->delegate());
        if (!path || !asked || !asked->shouldShowMenuForRowAtIndexPath(guard, *path))
            return;
        // Set before the menu gets its target, since the answers about actions depend on the row.
        target->setRow(*path);
        UIMenuController& menu = UIMenuController::sharedMenuController();
        menu.setTargetRect(guard->rectForRowAtIndexPath(*path), guard, target);
        menu.setMenuVisible(true, true);
    });
    press->setObjectName(QString::fromLatin1(kRecognizerName));
    press->setCancelsTouchesInView(false);
    table->addGestureRecognizer(press);
}

} // namespace UITableViewMenu
