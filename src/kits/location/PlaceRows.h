#pragma once

#include "foundation/IndexPath.h"

class UILabel;
class UITableView;

// What the place lists (the record's place chooser and the nearby places)
// do alike with their rows.
namespace PlaceRows {

// A chosen place row's flash: its labels in the theme colour, then after
// half a second "231815" and "999999" and the row deselected; also when the
// list has gone meanwhile, for what is left of the row.
void flashChosenRow(UITableView* tableView, const IndexPath& indexPath, UILabel* name, UILabel* address);

} // namespace PlaceRows
