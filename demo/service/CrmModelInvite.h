#pragma once

#include "ServiceHost.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class AccountPlatformModel;

// The invitation part of the CRM service for the ServiceHost:
//
//   "/rest/tarnInvitation/getRegisterURL"    {"registerURL": the link set here}
//   "/rest/tarnInvitation/getContactState"   {"joined": the numbers of "contacts" that joined}
//   "/rest/tarnInvitation/joinByInvitation"  {} and the "invitorToken" noted
//   "/rest/tarnInvitation/invite"            {} and the "mobile" noted
//   GET "getRegisterImage", "getInviteImage" a PNG card, only with an active
//                                            "access_token" (else status 403):
//                                            the QR code of the registration
//                                            link, or of the company's
//                                            invitation of the asking user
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

    void install(ServiceHost& backend);

    void setRegisterURL(const QString& url) { registerURL_ = url; }
    QString registerURL() const { return registerURL_; }
    void setJoined(const QStringList& numbers) { joined_ = QSet<QString>(numbers.begin(), numbers.end()); }
    QStringList invited() const { return invited_; }
    QStringList joins() const { return joins_; }
    // The next request to `path` is refused with this text.
    void failNext(const QString& path) { failures_.insert(path); }
    // The company and department an invitation card names; `page` is the
    // address its code starts with.
    void setInvitation(const QString& page, const QString& qzName, const QString& deptName)
    {
        invitePage_ = page;
        qzName_ = qzName;
        deptName_ = deptName;
    }
    // The department each user's card names instead (by member ID; "" keeps the one set).
    void setDepartmentOf(std::function<QString(const QString& userId)> departmentOf)
    {
        departmentOf_ = std::move(departmentOf);
    }
    // When set, a user the rule leaves out of the company (registered in a
    // company of its own, or switched to another) is invited to the company
    // it is in now, without a department.
    void setCompanyRule(std::function<bool(const QString& phone)> inCompany) { inCompany_ = std::move(inCompany); }
    // The text of the asking user's invitation card: the page, the user as
    // "invitorToken", the company and department, and the invitation mark.
    QString invitationText(const QString& userId) const;
    QString invitationText(const QString& userId, const QString& phone) const;
    // A card image as served: `text` as a QR code (a PNG).
    static QByteArray cardImage(const QString& text);

private:
    bool tokenActive(const RecordedRequest& request) const;

    AccountPlatformModel& platform_;
    QString registerURL_ = QStringLiteral("https://register.example.com/h5/register");
    QString invitePage_ = QStringLiteral("https://register.example.com/h5/join");
    QString qzName_ = QStringLiteral("星河科技有限公司");
    QString deptName_ = QStringLiteral("销售部");
    std::function<QString(const QString& userId)> departmentOf_;
    std::function<bool(const QString& phone)> inCompany_;
    QSet<QString> joined_;
    QStringList invited_;
    QStringList joins_;
    QSet<QString> failures_;
};
