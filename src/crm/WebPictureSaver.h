#pragma once

#include <QStringList>

// Saves pictures named by a web page into the photo album: at most
// kMaxPictures, each downloaded and written in list order while "图片保存中"
// shows, then "保存成功" when every one was saved, else the error toast with
// the number that failed (the ones beyond the limit and every address that
// is not http or https count as failed). Runs to its end when the page that
// asked for it closes. Main thread.
namespace WebPictureSaver {

inline constexpr int kMaxPictures = 20;

void save(const QStringList& addresses);

} // namespace WebPictureSaver
