#pragma once

#include <QList>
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

// Evaluates to the activations recorded since the last call, and forgets
// them: a list of [kind, address, age in ms], kind "link" or "form".
QString takeScript();

// One activation of the page's own link or form.
struct Activation {
    QString kind;
    QUrl url;
    qint64 atMs = 0;   // when it happened, in ms since the epoch
};

// The activations of `taken` (the value of takeScript) read at `nowMs`.
QList<Activation> activations(const QVariant& taken, qint64 nowMs);

// Whether `activation` vouches for a navigation to `url` at `nowMs`: a
// link's address equal to it, or a form's action equal to it without the
// query the submission adds, activated at most kValidMs before.
bool vouchesFor(const Activation& activation, const QUrl& url, qint64 nowMs);

} // namespace WebActivationRecord
