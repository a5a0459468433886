#pragma once

#include "foundation/IndexPath.h"
#include "ui/UIActionSheet.h"

// The action sheet of a comment: it carries the index path of the comment it
// acts on until a button is chosen.
class WFActionSheet final : public UIActionSheet {
    Q_OBJECT
public:
    using UIActionSheet::UIActionSheet;
    ~WFActionSheet() override;

    IndexPath actionIndex() const;
    void setActionIndex(const IndexPath& index);

private:
    IndexPath actionIndex_;
};
