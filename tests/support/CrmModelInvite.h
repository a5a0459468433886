#pragma once

#include "FakeBackend.h"

#include <QSet>
#include <QString>
#include <QStringList>

class AccountPlatformModel;

// The invitation part of the CRM service for the FakeBackend:
//
//   "/rest/tarnInvitation/getRegisterURL"    {"registerURL": the link set here}
//   "/rest/tarnInvitation/getContactState"   {"joined": the numbers of "contacts" that joined}
//   "/rest/tarnInvitation/joinByInvitation"  {} and the "invitorToken" noted
//   "/rest/tarnInvitation/invite"            {} and the "mobile" noted
//   GET "getRegisterImage", "getInviteImage" a PNG card, only with an active
//                                            "access_token" (else status 403)
//
// CRM requests carry the CRM token as the query's "access_token". Main
// thread, with the backend; the platform model outlives the requests.
class CrmInviteModel final {
public:
    static constexpr const char* kRegisterUrlPath = "/rest/tarnInvitation/getRegisterURL";
    static constexpr const char* kContactStatePath = "/rest/tarnInvitation/getContactState";
    static constexpr const char* kJoinPath = "/rest/tarnInvitation/joinByInvitation";
    static constexpr const char* kInvitePath = "/rest/tarnInvitation/invite";
    static constexpr const char* kRegisterImagePath = "/rest/tarnInvitation/getRegisterImage";
    static constexpr const char* kInviteImagePath = "/rest/tarnInvitation/getInviteImage";
    static constexpr int kRefused = 50000;

    explicit CrmInviteModel(AccountPlatformModel& platform);

    void install(FakeBackend& backend);

    void setRegisterURL(const QString& url) { registerURL_ = url; }
    QString registerURL() const { return registerURL_; }
    void setJoined(const QStringList& numbers) { joined_ = QSet<QString>(numbers.begin(), numbers.end()); }
    QStringList invited() const { return invited_; }
    QStringList joins() const { return joins_; }
    // The next request to `path` is refused with this text.
    void failNext(const QString& path) { failures_.insert(path); }
    // The card image served (a PNG).
    static QByteArray cardImage(const QString& text);

private:
    bool tokenActive(const RecordedRequest& request) const;

    AccountPlatformModel& platform_;
    QString registerURL_ = QStringLiteral("https://register.example.com/h5/register");
    QSet<QString> joined_;
    QStringList invited_;
    QStringList joins_;
    QSet<QString> failures_;
};
