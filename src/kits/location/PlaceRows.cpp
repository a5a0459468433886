/*
 * Tints the labels of a chosen row, then in a delayed callback gives them their resting colours
 * and deselects the row.
 */
#include "kits/location/PlaceRows.h"

#include "foundation/Dispatch.h"
#include "ui/Style.h"
#include "ui/UILabel.h"
#include "ui/UITableView.h"

#include <QApplication>
#include <QPointer>

namespace {

constexpr int kFlashMs = 500;
const QString kTheme = QStringLiteral("1cbf9b");
const QString kNameAfterFlash = QStringLiteral("231815");
const QString kAddressAfterFlash = QStringLiteral("999999");

QColor hex(const QString& text) { return Style::colorFromHex(text); }

} // namespace

// Either label may be null; the other one still flashes.
void PlaceRows::flashChosenRow(UITableView* table, const IndexPath& indexPath, UILabel* name, UILabel* address)
{
    if (name)
        name->setTextColor(hex(kTheme));
    if (address)
        address->setTextColor(hex(kTheme));
    // Runs also when the screen has gone meanwhile, for what is left of the row.
    QPointer<UILabel> guardedName(name);
    QPointer<UILabel> guardedAddress(address);
    QPointer<UITableView> guardedTable(table);
    // The application object is the context, so the callback does not depend on the screen's life.
    // Each view is checked by itself, as one may be gone while another remains.
    Dispatch::after(kFlashMs, qApp, [guardedName, guardedAddress, guardedTable, indexPath] {
        // The resting colours are fixed, not remembered from before the tap, so a second tap
        // during the flash cannot keep the tint.
        if (guardedName)
            guardedName->setTextColor(hex(kNameAfterFlash));
        if (guardedAddress)
            guardedAddress->setTextColor(hex(kAddressAfterFlash));
        if (guardedTable)
            guardedTable->deselectRowAtIndexPath(indexPath, true);
    });
}
