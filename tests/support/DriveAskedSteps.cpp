// Steps of crm-drive whose text or number only the test running the script
// knows (it worked them out from the back end it runs), asked of it with
// DriveRunner::onAsk NAME; the script waits for the answer:
//   expect asked "NAME" "ARG"        the answered text shows
//   tap asked "NAME" "ARG"           taps what shows the answered text
//   tap asked row "NAME" "ARG"       taps the front table's row showing the answered text
//   expect asked rows "NAME" "ARG"   the front table shows as many rows as answered
//                                    (all its sections), once its replies are in
#include "DriveSteps.h"
#include "ScreenDriver.h"
#include "ScreenDriverTables.h"

#include "ui/UITableView.h"

namespace {

int rowsOf(UITableView* table)
{
    if (!table)
        return -1;
    int rows = 0;
    for (int section = 0; section < table->numberOfSections(); ++section)
        rows += table->numberOfRowsInSection(section);
    return rows;
}

const DriveSteps::Registration kExpectAsked(
    QStringLiteral("expect asked"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
        if (w.size() != 4) {
            *error = QStringLiteral("use: expect asked \"NAME\" \"ARG\"");
            return false;
        }
        const QString text = DriveSteps::askRunner(w[2], w[3]);
        ScreenDriver::pumpUntil([&] { return driver.findByText(text) != nullptr; }, DriveSteps::kWaitMs);
        if (driver.findByText(text))
            return true;
        *error = QStringLiteral("\"%1\" (asked %2 %3) does not show (shown: %4)")
                     .arg(text, w[2], w[3], driver.shownTexts().join(QStringLiteral(" | ")));
        return false;
    });

const DriveSteps::Registration kTapAsked(
    QStringLiteral("tap asked"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
        if (w.size() != 4) {
            *error = QStringLiteral("use: tap asked \"NAME\" \"ARG\"");
            return false;
        }
        const QString text = DriveSteps::askRunner(w[2], w[3]);
        ScreenDriver::pumpUntil([&] { return driver.findControlByText(text) != nullptr; }, DriveSteps::kWaitMs);
        UIView* view = driver.findControlByText(text);
        if (view && driver.tap(view))
            return true;
        *error = QStringLiteral("nothing shown to tap reads \"%1\" (asked %2 %3; shown: %4)")
                     .arg(text, w[2], w[3], driver.shownTexts().join(QStringLiteral(" | ")));
        return false;
    });

const DriveSteps::Registration kTapAskedRow(
    QStringLiteral("tap asked row"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
        if (w.size() != 5) {
            *error = QStringLiteral("use: tap asked row \"NAME\" \"ARG\"");
            return false;
        }
        const QString text = DriveSteps::askRunner(w[3], w[4]);
        ScreenDriver::pumpUntil(
            [&] { return ScreenDriverTables::findRowShowing(ScreenDriverTables::frontTable(driver), text).has_value(); },
            DriveSteps::kWaitMs);
        if (ScreenDriverTables::tapRow(driver, ScreenDriverTables::frontTable(driver), text))
            return true;
        *error = QStringLiteral("no row shows \"%1\" (asked %2 %3)").arg(text, w[3], w[4]);
        return false;
    });

const DriveSteps::Registration kExpectAskedRows(
    QStringLiteral("expect asked rows"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
        bool ok = false;
        const int wanted = w.size() == 5 ? DriveSteps::askRunner(w[3], w[4]).toInt(&ok) : -1;
        if (!ok) {
            *error = QStringLiteral("use: expect asked rows \"NAME\" \"ARG\" (answered with a number)");
            return false;
        }
        const auto shown = [&] { return rowsOf(ScreenDriverTables::frontTable(driver)); };
        ScreenDriver::pumpUntil([&] { return shown() == wanted; }, DriveSteps::kWaitMs);
        if (shown() == wanted)
            return true;
        *error = QStringLiteral("the front table shows %1 rows, not %2 (asked %3 %4)").arg(shown()).arg(wanted).arg(w[3], w[4]);
        return false;
    });

} // namespace
