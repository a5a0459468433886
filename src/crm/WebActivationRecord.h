#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

// What the in-app page's own document last asked for: the link or form a
// person (or the page's own script) activated in the top document. A frame
// of another origin can neither dispatch events in the top document nor
// read or write its script state, so a command address that matches this
// record was asked for by the page itself, whoever then started the
// navigation. The scripts run in the page's main frame only.
namespace WebActivationRecord {

// How long after its activation a record still vouches for a command.
inline constexpr int kValidMs = 1000;

// Installs the capturing click and submit listeners in the top document
// (once per document; running it again does nothing).
QString installScript();

// Evaluates to the last record and clears it: [kind, address, age in ms],
// kind "link" or "form"; null when there is none.
QString takeScript();

// Whether `record` (the value of takeScript) vouches for a navigation to
// `url`: a link's address equal to it, or a form's action equal to it
// without the query the submission adds, activated at most kValidMs ago.
bool vouchesFor(const QVariant& record, const QUrl& url);

} // namespace WebActivationRecord
