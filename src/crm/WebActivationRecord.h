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
// navigation. The scripts run in the page's main frame only, in the view's
// own script world: the page's scripts can neither read the record nor
// define one of their own beforehand.
namespace WebActivationRecord {

// How long after its activation a record still vouches for a command.
inline constexpr int kValidMs = 1000;

// Installs the capturing click and submit listeners in the top document
// (once per document; running it again does nothing). Meant to run when
// each top document is created, before the page's own scripts, so that the
// page's links act at once, however long its frames and pictures take.
QString installScript();

// Evaluates, in the world installScript ran in, to the activations recorded
// since the last call, and forgets them: a list of [kind, address, age in
// ms], kind "link" or "form". A form's address is the one its submission
// asks for: the action of a POST form, the action with the fields as its
// query for a GET form (a GET form whose submission did not begin names none).
QString takeScript();

// One activation of the page's own link or form.
struct Activation {
    QString kind;
    QUrl url;
    qint64 atMs = 0;   // when it happened, in ms since the epoch
};

// The activations of `taken` (the value of takeScript) read at `nowMs`;
// an entry whose age is not a finite number from 0 to kValidMs is left out.
QList<Activation> activations(const QVariant& taken, qint64 nowMs);

// Whether `activation` vouches for a navigation to `url` at `nowMs`: its
// address (a link's, or a form's submission address) is exactly `url`, and
// it was activated at most kValidMs before.
bool vouchesFor(const Activation& activation, const QUrl& url, qint64 nowMs);

} // namespace WebActivationRecord
