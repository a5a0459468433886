#pragma once

#include "AccountPlatformModel.h"
#include "ImModel.h"
#include "ServiceHost.h"

#include <QString>
#include <QTimer>

class DemoCalendar;
class DemoDataFiles;
class DemoJournal;
class DemoPeople;

// The messenger of the data set: its messages, discussions and call records
// of messages.json, who may ask what, the socket's login, and the
// colleague's welcome pushed a few seconds after the demo account's first
// socket login.
class DemoMessenger final {
public:
    DemoMessenger(const DemoDataFiles& files, const DemoCalendar& calendar, const DemoPeople& people,
                  AccountPlatformModel& platform, ImModel& im, DemoJournal& journal);

    // Fills the messenger from messages.json and sets who may ask what.
    void fill(ServiceHost& backend);
    // Answers the socket's logins and pushes the welcome from now on.
    void listen(ServiceHost& backend);
    // The colleague's message, once: received at `time`, and journalled and
    // pushed with `push` (not when the journal is replayed).
    void welcome(ServiceHost& backend, qint64 time, bool push);

    void setWelcomeDelay(int ms) { welcomeDelayMs_ = ms; }
    int welcomeDelay() const { return welcomeDelayMs_; }

private:
    void socketFrame(ServiceHost& backend, const QString& message);

    const DemoDataFiles& files_;
    const DemoCalendar& calendar_;
    const DemoPeople& people_;
    AccountPlatformModel& platform_;
    ImModel& im_;
    DemoJournal& journal_;
    bool welcomed_ = false;
    QTimer welcomeTimer_;
    int welcomeDelayMs_ = 3000;
};
