#pragma once

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

class ZQCustomDataModel;
class ZQDRInfoResult;
class DetailTimeline;
class WXTHModel;
class ZQListViewController;
class UIViewController;

// The records summary that the customer, deal and contact detail screens
// learn their object from, and what every answer leaves for the other
// screens: the user's privilege list on the object, stored as received
// under the kind's user-defaults key, where the forms, the portrait and the
// contact lists read it.
namespace DetailSummary {

enum class Kind { Customer = 0, Deal = 1, Contact = 2 };

// The screen's fields that every answer fills (contacts: the deal's only).
struct Fields {
    std::shared_ptr<QVariantList>* privileges = nullptr;
    std::shared_ptr<ZQCustomDataModel>* obj = nullptr;
    std::shared_ptr<QVariantList>* contactSource = nullptr;
    // The screen's request counter: each summary request takes the next
    // number, and only the answer or failure of the latest one may change the
    // screen (a pull-down or the other segment supersedes an earlier one).
    quint64* request = nullptr;
    // The timeline that every answer rebuilds from the summary's first page
    // of records, and the header record made anew from the summary.
    DetailTimeline* timeline = nullptr;
    std::shared_ptr<WXTHModel>* headModel = nullptr;
    // Rebuilds the header view, and fills it from `headModel` when `fill`.
    std::function<void(bool fill)> header{};
    // Called when the screen's latest request ends, answered or failed (the
    // segment switch takes touches again).
    std::function<void()> ended{};
};

// The header record of the kind from a summary: the object's fields and
// the summary's figures.
std::shared_ptr<WXTHModel> headModelOf(Kind kind, const ZQDRInfoResult& summary);

// The error code with which the server says the object is gone for this user.
inline constexpr qint64 kObjectGoneCode = -108;

// The user-defaults key of the kind's privilege list.
QString privilegesKey(Kind kind);

// Stores the summary's privilege list under the kind's key as received, as
// object `ID`'s (a summary without one removes the key, so no other
// object's list is read for this one). Written without synchronising.
void storePrivileges(Kind kind, const QString& ID, const std::shared_ptr<ZQDRInfoResult>& summary);

// The number of the latest summary request of the kind, over all screens.
quint64 latestRequest(Kind kind);

// Asks for the records summary (type "1"), or with `dynamics` the dynamics
// summary (type "2"), of object `ID` under the wait overlay "加载中…" (none
// for a deal's dynamics). Every answer, the cached one first and then the
// network's, clears the kind's reload flag (records only) and stores the
// privileges while
// its request is the kind's latest (also after its screen closed: an older
// answer would leave another object's rights behind), and, while it is the
// screen's latest, fills the screen's `fields` (a deal's privileges as a
// list of its own), ends the pull-down and hides the overlay. A failure of
// the screen's latest request ends the pull-down and hides the overlay;
// what the screen shows stays (a records failure before any answer builds
// the empty header); with kObjectGoneCode the screen leaves its stack
// (leaveStackLater). Nothing reaches a screen that has closed.
void load(ZQListViewController* screen, Kind kind, const QString& ID, Fields fields, bool dynamics = false);

// Asks for the next page of records, or with `dynamics` of dynamics
// (`currentPage`, "2" while it is 0, of 25, sending back the screen's
// `timestamp`), under "加载中…" (records; of dynamics the contact's only).
// An answer appends its rows to `timeline`, rebuilds it when it brought any,
// and counts the page (the end of a deal's records is the page's size,
// otherwise the reply's `count`); a failure leaves everything to be asked
// again. A page answered after a summary answer rebuilt the timeline
// changes nothing.
void loadMore(ZQListViewController* screen, Kind kind, const QString& ID, DetailTimeline* timeline,
              bool dynamics = false);

// 0.2 s later `screen` leaves its navigation stack: popped, animated, when
// it is on top; taken out from under a screen pushed meanwhile; nothing when
// it has closed or left the stack by then.
void leaveStackLater(UIViewController* screen);

} // namespace DetailSummary
