#pragma once

#include "foundation/IndexPath.h"
#include "ui/UITableViewCell.h"

#include <QString>
#include <QStringList>

class UITableView;

// What a table shows. Every operation has a default: one section, no rows,
// no cell, no titles, no index, rows not editable.
//
// Naming: an operation the phone spells "tableView:xxx:" is xxx(tableView, ...)
// here (numberOfRowsInSection(tableView, section), cellForRowAtIndexPath(tableView, indexPath)).
class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource() = default;

    virtual int numberOfSectionsInTableView(UITableView* tableView);
    virtual int numberOfRowsInSection(UITableView* tableView, int section);
    // The cell for a row, usually from tableView->dequeueReusableCellWithIdentifier().
    // A cell without a superview becomes the table's; null shows an empty row (logged).
    virtual UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath);
    // An empty text: no title.
    virtual QString titleForHeaderInSection(UITableView* tableView, int section);
    virtual QString titleForFooterInSection(UITableView* tableView, int section);
    // The titles of the section index at the right edge (UITableView::kIndexSearch
    // shows the search glyph); empty: no index.
    virtual QStringList sectionIndexTitlesForTableView(UITableView* tableView);
    // The section an index title jumps to; the default is the title's position.
    // A value outside the sections leaves the table where it is.
    virtual int sectionForSectionIndexTitle(UITableView* tableView, const QString& title, int index);
    // True lets the user swipe the row to delete it (when the delegate's editing
    // style is Delete). The default is false.
    virtual bool canEditRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath);
    // The user confirmed the edit (tapped the delete button).
    virtual void commitEditingStyle(UITableView* tableView, UITableViewCell::EditingStyle editingStyle,
                                    const IndexPath& indexPath);
};
