#pragma once

#include "records/TypedEvents.h"
#include "records/ZQRecord.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// "Something changed" between features: one struct per event that one
// feature announces and others react to. Each keeps the notification name
// and the keys it always had (Events::post and Events::observe in
// records/TypedEvents.h speak them), so a screen that still watches the plain
// name, or posts it, meets the typed side. Events that a floor below the
// routes posts are declared there (im/client/MessengerEvents.h).
namespace Events {

// The saved record that a form's save announces travels under "model".
inline const QString kModelKey = QStringLiteral("model");
inline RecordPtr modelOf(const Notification& note) { return variantRecord(note.userInfo.value(kModelKey)); }

// A deal was created or edited and saved: lists, the deal's customer and the
// home page reload; an open detail of that deal shows the saved fields.
struct DealSaved {
    static constexpr const char* kName = "changeBusiness";
    RecordPtr model;   // the saved deal; null when the poster sent none

    Notification note() const { return {kName, {}, {{kModelKey, recordVariant(model)}}}; }
    static DealSaved from(const Notification& note) { return {modelOf(note)}; }
};

// A customer was created or edited and saved: customer lists, the deal form
// that asked for a new customer, the details that show it and the home page
// take it. The saved customer is also the notification's sender.
struct CustomerSaved {
    static constexpr const char* kName = "changeCustomerVC";
    RecordPtr model;   // the saved customer; null when the poster sent none

    Notification note() const { return {kName, recordVariant(model), {{kModelKey, recordVariant(model)}}}; }
    static CustomerSaved from(const Notification& note) { return {modelOf(note)}; }
};

} // namespace Events
