/*
 * Keeps the index path that a comment's sheet acts on.
 */
#include "kits/timeline/WFActionSheet.h"

WFActionSheet::~WFActionSheet() = default;

IndexPath WFActionSheet::actionIndex() const { return actionIndex_; }
void WFActionSheet::setActionIndex(const IndexPath& index) { actionIndex_ = index; }
