#pragma once

#include <QString>
#include <QStringList>

class UIViewController;

// crm-drive --app: the whole client in crm-drive's process, started exactly
// as crm-client starts it (the delegate's launch, start-up checks, guide
// pages, root switch, life cycle), with test-mode choices made before the
// delegate starts:
//   - the service roots from the environment (AppConfig's variables);
//   - the data folder from CRM_DATA_DIR when set (kept afterwards), else a
//     temporary one removed at the end of the run;
//   - the file keychain inside that data folder, never the Secret Service;
//   - opened addresses (web pages, calls, texts) recorded, never launched.
//
// A restart quits the client as a person would (resign active, background,
// terminate), lets stored state land, and starts crm-drive again in the same
// process (same process id) on the same data folder, continuing the script
// after the restart line.
namespace DriveApp {

// The process settings of --app; call before QApplication exists.
void prepareProcess();
// Whether this process drives the whole client.
bool isActive();

// The script and the line the run continues at (1, or the line after a restart).
void setScript(const QString& path, int firstLine);
// Steps run before the client starts: the script's leading "skip guide",
// "set build", "offline" and "online".
bool isPreLaunchStep(const QStringList& words);
// Starts the client once (later calls do nothing).
void launch();
bool isLaunched();
// The line being run (a restart continues after it).
void setCurrentLine(int line);
// Removes a temporary data folder; call before the process ends.
void finish();

// The screen a person looks at: the front window's root, through presented
// screens, selected tabs and navigation stacks.
UIViewController* frontScreen();

} // namespace DriveApp
