#pragma once

class QNetworkAccessManager;

namespace SharedNetworkManager {

// A network manager that serves the whole application from the main thread.
// Its replies are left to their owners (no automatic deletion). It goes
// with the application object, but early in that object's teardown, while
// the event machinery still runs: a manager torn down later, among the
// application's children, leaves the work in flight on its network thread
// (an unanswered request at exit) undeleted.
QNetworkAccessManager* make();

} // namespace SharedNetworkManager
