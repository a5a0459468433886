#pragma once

#include <QString>
#include <QVariantList>
#include <memory>

class ZQCustomDataModel;
class ZQDRInfoResult;
class ZQListViewController;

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
};

// The user-defaults key of the kind's privilege list.
QString privilegesKey(Kind kind);

// Stores the summary's privilege list under the kind's key as received, as
// object `ID`'s (a summary without one removes the key, so no other
// object's list is read for this one). Written without synchronising.
void storePrivileges(Kind kind, const QString& ID, const std::shared_ptr<ZQDRInfoResult>& summary);

// Asks for the records summary (type "1") of object `ID` under the wait
// overlay "加载中…". Every answer, the cached one first and then the
// network's, clears the kind's reload flag, stores the privileges, fills
// the screen's `fields` (a deal's privileges as a list of its own), ends
// the pull-down and hides the overlay. A failure ends the pull-down and
// hides the overlay; what the screen shows stays. Nothing reaches a screen
// that has closed.
void load(ZQListViewController* screen, Kind kind, const QString& ID, Fields fields);

} // namespace DetailSummary
