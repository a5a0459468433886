#pragma once

// A page of the fake back end that frames a page of another site: what the
// tests of the in-app page's frames and taps stand the page's commands
// against.
#include "FakeBackend.h"
#include "WeChatModel.h"

#include <QString>

// Serves at `top` a page showing `above` and then, 300 points square, a
// frame with the page `framed` of `foreign`, whose body is `frameBody`. The
// top window's `frameShown` is set once the frame has loaded.
inline void serveFramedPage(FakeBackend& site, const QString& top, const QString& above, FakeBackend& foreign,
                            const QString& framed, const QString& frameBody)
{
    site.on("GET", top,
            WeChatModel::html(QStringLiteral("<body style='margin:0'>%1<iframe src='%2%3' onload='window.frameShown=1' "
                                             "style='width:300px;height:300px;border:0'></iframe></body>")
                                  .arg(above, foreign.httpRoot(), framed)));
    foreign.on("GET", framed, WeChatModel::html(QStringLiteral("<body style='margin:0'>%1</body>").arg(frameBody)));
}
