#pragma once

#include <QVariantList>
#include <QtGlobal>
#include <memory>

class KPLWebSocketOperation;
class LocationService;
class ProfileModel;
class UserModel;

// What the services and screens below the app's composition ask of the
// application's delegate. The delegate implements it, and the composition
// installs the delegate as the application's delegate at start-up, where
// Utils::appDelegate() finds it.
class AppContext {
public:
    virtual ~AppContext() = default;

    // The messenger's account record and the own profile record (see
    // AppDelegate for how they are built when empty).
    virtual std::shared_ptr<UserModel> userModel() = 0;
    virtual void setUserModel(std::shared_ptr<UserModel> model) = 0;
    virtual std::shared_ptr<ProfileModel> profileModel() = 0;
    virtual void setProfileModel(std::shared_ptr<ProfileModel> model) = 0;
    // The account record's "qz_id" as text.
    virtual QString qzId() = 0;

    // The messenger's session.
    virtual void imStart() = 0;
    virtual void imStop() = 0;
    // Whether the messenger's channel runs (a context without one says yes).
    virtual bool isRun() const { return true; }
    virtual KPLWebSocketOperation* websocket() const = 0;

    virtual LocationService* locationService() const = 0;
    // The version service's "info" list of the last version query.
    virtual void setUpdateMessage(const QVariantList& message) = 0;
    // Which chat service a share in progress went to.
    virtual void setShareType(qint64 type) = 0;
};
