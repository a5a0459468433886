#pragma once

#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "CrmModelInvite.h"
#include "CrmModelProfile.h"
#include "RecordedRequest.h"
#include "ServiceHost.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

class DemoDataFiles;
class DemoPeople;

// The company's web pages of pages/ and the addresses that name them: the
// work tab's links, every colleague's web card, the registration page and
// the service agreement, each filled from the company when it is asked for.
class DemoPages final {
public:
    DemoPages(const DemoDataFiles& files, const DemoPeople& people, AccountPlatformModel& platform, CrmModel& crm,
              CrmProfileModel& profile, CrmInviteModel& invite);

    // Reads the pages of `folder`/pages; "" when they are sound, else what is wrong.
    QString load(const QString& folder);
    // Serves them on `backend`, and hands their addresses to the models.
    void fill(ServiceHost& backend);

private:
    // A page whose marks ("{{person:502}}", "{{paidStars:5}}", ...) are
    // filled from the company as it stands at `at`; a mark's text is
    // never typed in the page. "" from pageMarkUnknown() when every mark of
    // every page names an object of the data set, else the first that does not.
    QByteArray renderedPage(const QString& name, const QDateTime& at) const;
    QString pageMarkUnknown() const;
    // Whether a page of pages/ is served without a session (the registration
    // page, the agreement, the style sheet); the others are served to a
    // session of the company's people alone (inCompanySession), else refusedPage().
    static bool publicPage(const QString& name);
    bool inCompanySession(const RecordedRequest& request) const;
    static ServiceHost::Reply refusedPage();
    // A data-set address "/..." on this service; any other as it is.
    static QString servedAddress(const ServiceHost& backend, const QString& address);

    const DemoDataFiles& files_;
    const DemoPeople& people_;
    AccountPlatformModel& platform_;
    CrmModel& crm_;
    CrmProfileModel& profile_;
    CrmInviteModel& invite_;
    QHash<QString, QByteArray> pages_; // pages/ by file name
};
