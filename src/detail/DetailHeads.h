#pragma once

#include "records/ZQRecord.h"
#include "ui/NSAttributedString.h"
#include "ui/ResourceRegistry.h"

#include <QString>
#include <QVariantList>
#include <functional>

class UIButton;
class UIImageView;
class UIView;

// What the customer and deal headers share: reading a privilege entry,
// the deal's stage strip pictures, the privileges a stall or a void
// leaves, the blurred header picture and the styled amount lines.
namespace DetailHeads {

// Whether entry `entry` of the list grants: only the value "1" does; no
// list or no entry refuses.
bool granted(const ListPtr& privileges, int entry);

// The pictures and touch state of column `column` (1 to 6) of the deal's
// stage strip at `stage`, with or without the right to change the stage.
// An empty highlighted name means no highlighted picture.
struct StripLook {
    QString icon;
    QString iconHighlighted;
    QString dot;
    QString dotHighlighted;
    bool touches = false;
    bool operator==(const StripLook&) const = default;
};
StripLook stripLook(int stage, bool privilege, int column);
// Applies the look to a column's icon and dot.
void applyStripLook(const StripLook& look, UIButton* icon, UIButton* dot);

// The list a stall leaves: entries 0, 11 and 12 kept, every other "0".
QVariantList stalledPrivileges(const QVariantList& privileges);
// The list a void leaves: entry 0 kept, every other "0".
QVariantList voidedPrivileges(const QVariantList& privileges);

// Loads the picture of `path` into `view` over the placeholder "bg_img_42"
// and, once the load has ended (or at once without a path), blurs what the
// view shows then; `shown` is called once the blurred picture shows.
void loadBlurredPicture(UIImageView* view, const QString& path, const std::function<void()>& shown = {});

// An amount line ("成交金额￥12,000"): its four-character label in 13-point
// type and "#231815", the rest in 15-point type and "#fb6362". A shorter
// text is shown as it is, in the label's style.
NSAttributedString amountText(const QString& text);

// A tab button of a header: a 20 x 20 custom button at (x, 6) with its
// normal and highlighted pictures, its touch area 20 points larger on each
// side, and its title label under it in 11-point type (or `titleSize`).
UIButton* addTab(UIView* row, double x, int tag, const QString& title, const QString& normal,
                 const QString& highlighted, const QColor& titleColor, int titleTag = 0, double titleSize = 11);

} // namespace DetailHeads
