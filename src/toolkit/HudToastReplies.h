#pragma once

#include <QtGlobal>

// The request layer hides the spinner panel after every reply, and a screen
// hides "the" panel in its reply callback; neither knows whose panel is
// the front-most one. A reply must not take away the panel of a screen that
// began waiting after the request went out (that screen's request is still
// out), nor a second panel after its own callback has hidden one.
namespace HudToastReplies {

// The number of spinner panels shown so far; a request notes it as it goes out.
quint64 panelsShown();

// While one lives (on the main thread, around a reply's callbacks), the
// HudToast hides take only a panel shown no later than `panelsWhenSent`,
// and note that they hid one. Scopes nest.
class Scope final {
public:
    explicit Scope(quint64 panelsWhenSent);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    quint64 previousLimit_;
    bool previousHid_;
    bool previousActive_;
};

// The request layer's own hide after a reply: as HudToast::hideHUD(), but
// nothing when a callback of the same reply has hidden a panel already.
void hideAfterReply();

} // namespace HudToastReplies
