#pragma once

#include "ui/UIAlertView.h"
#include "ui/UIApplicationDelegate.h"

#include <QObject>
#include <QVariantList>
#include <functional>
#include <memory>

class ProfileModel;
class UserModel;

// The application's delegate, one per process.
class AppDelegate final : public QObject, public UIApplicationDelegate, public UIAlertViewDelegate {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // The version service's "info" list of the last successful version
    // query: [version, alert title, alert text, update page address]. Empty
    // until a query has answered.
    QVariantList updateMessage() const;
    void setUpdateMessage(const QVariantList& message);

    // Taps of the alerts this delegate handles: the forced-update alert
    // (tag 10010) and the button with index 1 of any of its alerts open the
    // update page.
    void alertView(UIAlertView* alertView, int buttonIndex) override;

    // The version query: asks the version service without blocking the main
    // thread, stores its "info" with setUpdateMessage() and then calls
    // `done` on the main thread with whether a newer version is published.
    // `context` ends the query's interest when destroyed.
    using VersionQuery = std::function<void(QObject* context, std::function<void(bool newer)> done)>;
    // ZQUtilities::needVersionUpdate unless replaced.
    void setVersionQuery(VersionQuery query);

    // The messenger's account record. Read lazily: when the field is empty
    // the getter builds the record from the stored login result (with the
    // token from the keychain), keeps it and returns it — never null; with
    // nothing stored the record has no token and no user id. The account
    // store sets it after a login and empties it after a space change or a
    // logout so that the next read rebuilds it.
    std::shared_ptr<UserModel> userModel();
    void setUserModel(std::shared_ptr<UserModel> model);
    // The own profile record, built the same way from the stored profile.
    std::shared_ptr<ProfileModel> profileModel();
    void setProfileModel(std::shared_ptr<ProfileModel> model);

private:
    // Opens the stored update page; without one asks the version query first.
    void openUpdatePage();
    // The address of the update page in updateMessage(); empty when none.
    QString updatePageAddress() const;

    QVariantList updateMessage_;
    std::shared_ptr<UserModel> userModel_;
    std::shared_ptr<ProfileModel> profileModel_;
    VersionQuery versionQuery_;
};
