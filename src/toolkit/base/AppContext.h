#pragma once

#include <QVariantList>
#include <QtGlobal>
#include <memory>

class LocationService;

// What the services and screens below the app's composition ask of the
// application's delegate. The delegate implements it, and the composition
// installs the delegate as the application's delegate at start-up, where
// Utils::appDelegate() finds it. What the messenger asks of it besides
// (its records, its channel) is declared on the messenger's floors
// (IMAccountContext, IMSessionContext).
class AppContext {
public:
    virtual ~AppContext() = default;

    // The account record's "qz_id" as text.
    virtual QString qzId() = 0;

    // The messenger's session.
    virtual void imStart() = 0;
    virtual void imStop() = 0;
    // Whether the messenger's channel runs (a context without one says yes).
    virtual bool isRun() const { return true; }

    virtual LocationService* locationService() const = 0;
    // The version service's "info" list of the last version query.
    virtual void setUpdateMessage(const QVariantList& message) = 0;
    // Which chat service a share in progress went to.
    virtual void setShareType(qint64 type) = 0;
};
