#pragma once

#include "foundation/Error.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

class UITableView;
class UIView;
class UIViewController;
class ZQAddPaymentResultDataModel;
class ZQListViewController;
class ZQPaymentModel;

// What the payment screens share: the clear bar over their background
// picture, the rounded panel they lay their table on, the page state of
// the two payment lists and the opening of a payment's detail.
namespace PaymentScreens {

// The bar of `screen` turns translucent and clear with a white title (each
// time the screen comes into view).
void enterClearBar(UIViewController* screen);
// The bar turns opaque again, its background reset and its title black
// (each time the screen goes).
void leaveClearBar(UIViewController* screen);

// The panel's top edge on the full-screen view and its side margin.
inline constexpr double kPanelTop = 74;
inline constexpr double kPanelMargin = 10;
inline constexpr double kPanelRadius = 15;
// Lays the full-screen picture "bg_img_8" under everything `screen` shows
// and adds a white panel from kPanelTop to the bottom, its top corners
// rounded (the lower corners lie below the screen's edge). The panel.
UIView* addPanel(UIViewController* screen);
// The panel's height on screen.
double panelHeight();

// The rows a payment list asks for with every page.
inline constexpr qint64 kRowsPerPage = 25;
// Whether a page count (`count`, `opportunityCount`) lets a further page follow.
bool morePagesAfter(const QString& count);

// The page state of a payment list. Requests are numbered: only the answer
// to the newest changes the list, so a page answered after a reload is
// dropped. The page number grows only when its page arrives; a failed page
// is asked again under the same number. No next page is asked while a
// reload is on its way.
struct Pages {
    qint64 page = 0;       // the last page shown; 0 before the first
    QString timestamp;     // the anchor of the last page
    quint64 latest = 0;    // the number of the newest request
    bool reloading = false;

    // A request of page `number` leaves: its request number.
    quint64 begin(qint64 number)
    {
        reloading = number == 1;
        return ++latest;
    }
    bool isNewest(quint64 request) const { return request == latest; }
    // The page `number` arrived with `anchor`.
    void arrived(qint64 number, const QString& anchor)
    {
        reloading = false;
        page = number;
        timestamp = anchor;
    }
    void failed() { reloading = false; }
};

// The paging keys of a request of page `number`: "25" rows, the page, and
// from page 2 on the anchor of the last page.
void fillPage(ZQPaymentModel& param, const Pages& pages, qint64 number);

// The callbacks of the request of page `number` of `screen`, whose page
// state is `pages`: the answer reaches `arrived` only while the screen lives
// and no later request left; such a failure ends the indicators.
struct PageHandlers {
    std::function<void(const QVariant& result)> success;
    std::function<void(const std::optional<Error>& error)> failure;
};
PageHandlers pageHandlers(ZQListViewController* screen, Pages* pages, qint64 number,
                          std::function<void(const QVariant& result)> arrived);

// A pull of the footer while the first page reloads ends at once; whether
// it did (no page is asked then).
bool holdFooterWhileReloading(ZQListViewController* screen, const Pages& pages);

// The footer after a page: no more data below 25, more from 25 on.
void showFooterState(UITableView* table, const QString& count);

using RemovePayment = std::function<void(const std::shared_ptr<ZQAddPaymentResultDataModel>& payment)>;
// Pushes the detail of `payment` over `opener`: its `ID`, the `ID` of its
// deal and its date as the title, with `removed` as the detail's
// deletion block.
void openDetail(UIViewController* opener, const std::shared_ptr<ZQAddPaymentResultDataModel>& payment,
                RemovePayment removed);

} // namespace PaymentScreens
