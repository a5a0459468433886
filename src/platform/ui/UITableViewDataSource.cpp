/*
 * Gives a table a working minimum, one section with zero rows; a subclass that reports rows must
 * also supply their cells, because the default cell is null.
 */
#include "ui/UITableViewDataSource.h"

int UITableViewDataSource::numberOfSectionsInTableView(UITableView*) { return 1; }
int UITableViewDataSource::numberOfRowsInSection(UITableView*, int) { return 0; }
UITableViewCell* UITableViewDataSource::cellForRowAtIndexPath(UITableView*, const IndexPath&) { return nullptr; }
QString UITableViewDataSource::titleForHeaderInSection(UITableView*, int) { return {}; }
QString UITableViewDataSource::titleForFooterInSection(UITableView*, int) { return {}; }
QStringList UITableViewDataSource::sectionIndexTitlesForTableView(UITableView*) { return {}; }
// With titles "A" and "C", "C" is at position 1 and jumps to section 1, so titles that skip
// sections need an override.
int UITableViewDataSource::sectionForSectionIndexTitle(UITableView*, const QString&, int index) { return index; }
bool UITableViewDataSource::canEditRowAtIndexPath(UITableView*, const IndexPath&) { return false; }
void UITableViewDataSource::commitEditingStyle(UITableView*, UITableViewCell::EditingStyle, const IndexPath&) {}
