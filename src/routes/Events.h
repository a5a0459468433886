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

// A deal was created or edited and saved: lists, the deal's customer and the
// home page reload; an open detail of that deal shows the saved fields.
struct DealSaved {
    static constexpr const char* kName = "changeBusiness";
    RecordPtr model;   // the saved deal; null when the poster sent none

    Notification note() const { return {kName, {}, {{QStringLiteral("model"), recordVariant(model)}}}; }
    static DealSaved from(const Notification& note) { return {variantRecord(note.userInfo.value(QStringLiteral("model")))}; }
};

} // namespace Events
