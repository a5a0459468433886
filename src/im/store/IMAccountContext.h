#pragma once

#include "toolkit/base/AppContext.h"

#include <memory>

class ProfileModel;
class UserModel;

// What the messenger asks of the application's delegate beyond AppContext:
// the messenger's account record and the own profile record (see AppDelegate
// for how they are built when empty).
class IMAccountContext : public AppContext {
public:
    virtual std::shared_ptr<UserModel> userModel() = 0;
    virtual void setUserModel(std::shared_ptr<UserModel> model) = 0;
    virtual std::shared_ptr<ProfileModel> profileModel() = 0;
    virtual void setProfileModel(std::shared_ptr<ProfileModel> model) = 0;

    // The application's delegate as an IMAccountContext; null while it has none.
    static IMAccountContext* current();
};
