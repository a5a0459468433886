#pragma once

#include <QtGlobal>

// The request layer hides the spinner panel after every reply, and a screen
// hides "the" panel in its reply callback; neither knows whose panel is the
// front-most one. A reply must not take away the panel of a screen that
// began waiting after the request went out: that screen's request is still
// out.
namespace HudToastReplies {

// The number of spinner panels shown so far; a request notes it as it goes out.
quint64 panelsShown();

// While one lives (on the main thread, around a reply's callbacks), the
// HudToast hides take only a panel shown no later than `panelsWhenSent` or
// one shown while it lives (by the reply's callbacks). Scopes nest.
class Scope final {
public:
    explicit Scope(quint64 panelsWhenSent);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    bool previousActive_;
    quint64 previousLastPanel_;
    quint64 previousLastBefore_;
};

} // namespace HudToastReplies
