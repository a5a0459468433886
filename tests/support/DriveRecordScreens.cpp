// Record screens for crm-drive scripts over the whole client: the writer
// ("CrmDriveRecordWriter") as a customer's detail screen pushes it for the
// customer "C-7" at its position, the detail ("CrmDriveRecordDetail") as a notice opens the
// record "R-1"; and the steps that reach the record row's pop-out:
//   tap record action                the action button of the first record row shown
//   tap pop-out like | tap pop-out comment
#include "CustomerRecordWriter.h"
#include "DriveSteps.h"
#include "ScreenDriver.h"

#include "kits/timeline/WFPopView.h"
#include "kits/timeline/YMButton.h"
#include "kits/timeline/YMTableViewCell.h"
#include "recordscreens/WXRecordWriteController.h"
#include "recordscreens/ZQRecordDetailController.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIButton.h"

namespace {

const ResourceRegistry::ScreenRegistration kDriveRecordWriter(QStringLiteral("CrmDriveRecordWriter"),
                                                              []() -> UIViewController* { return customerRecordWriter(); });

const ResourceRegistry::ScreenRegistration kDriveRecordDetail(QStringLiteral("CrmDriveRecordDetail"), []() -> UIViewController* {
    auto* detail = new ZQRecordDetailController;
    detail->recordID = QStringLiteral("R-1");
    return detail;
});

const DriveSteps::Registration kTapRecordAction(QStringLiteral("tap record"), [](ScreenDriver& driver, const QStringList& w,
                                                                            QString* error) {
    if (w.value(2) != QLatin1String("action")) {
        *error = QStringLiteral("use: tap record action");
        return false;
    }
    // The topmost row whose button shows above the tab bar: a reused row
    // further down may come first among the views.
    YMTableViewCell* row = nullptr;
    ScreenDriver::pumpUntil(
        [&] {
            row = nullptr;
            for (UIView* view : driver.findAll([](UIView* v) { return qobject_cast<YMTableViewCell*>(v) != nullptr; })) {
                auto* cell = static_cast<YMTableViewCell*>(view);
                // Under the bar or under a day's header, no finger reaches the button.
                if (!DriveSteps::showsAboveBottomBar(cell->replyBtn()) || !ScreenDriver::reaches(cell->replyBtn()))
                    continue;
                if (!row || ScreenDriver::screenPointOf(cell->replyBtn()).y() < ScreenDriver::screenPointOf(row->replyBtn()).y())
                    row = cell;
            }
            return row != nullptr;
        },
        DriveSteps::kWaitMs);
    if (!row || !driver.tap(row->replyBtn())) {
        *error = QStringLiteral("no record row shows its action button");
        return false;
    }
    return true;
});

const DriveSteps::Registration kTapRecordPopOut(QStringLiteral("tap pop-out"), [](ScreenDriver& driver,
                                                                             const QStringList& w, QString* error) {
    const bool like = w.value(2) == QLatin1String("like");
    if (!like && w.value(2) != QLatin1String("comment")) {
        *error = QStringLiteral("use: tap pop-out like|comment");
        return false;
    }
    WFPopView* pop = nullptr;
    ScreenDriver::pumpUntil(
        [&] {
            pop = driver.find<WFPopView>();
            return pop && pop->shouldShowed();
        },
        DriveSteps::kWaitMs);
    if (!pop || !driver.tap(like ? pop->likeButton() : pop->replyButton())) {
        *error = QStringLiteral("the pop-out does not show");
        return false;
    }
    return true;
});

} // namespace
