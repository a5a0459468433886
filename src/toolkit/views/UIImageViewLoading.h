#pragma once

#include "ui/ImageDownloader.h"
#include "ui/UIImage.h"

#include <QUrl>

class UIImageView;

// Loading an image view's picture from an address through the shared image
// downloader (memory, disk, then the network), with a small white activity
// indicator centred on the view while it loads; the indicator goes when the
// load ends, whether it succeeded or not.
namespace UIImageViewLoading {

using Completion = ImageDownloader::LoadCompletion;

// The image replaces the view's picture when it arrives; no placeholder.
void loadImageWithURL(UIImageView* view, const QUrl& url);
// Shows the placeholder at once, then the image. A default avatar (the
// address's path contains "default_avatar") shows the placeholder and
// requests nothing.
void loadImageWithURL(UIImageView* view, const QUrl& url, const UIImage& placeholderImage);
// Fetches the image without touching the view (no placeholder, no image):
// `completed` gets the image when one arrives and is not called after a
// failed load. The default-avatar rule does not apply.
void loadImageWithURL(UIImageView* view, const QUrl& url, const UIImage& placeholderImage,
                      const Completion& completed);

// True for an address that names the default avatar.
bool isDefaultAvatarURL(const QUrl& url);

} // namespace UIImageViewLoading
