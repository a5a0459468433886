#pragma once

#include "ui/ImageDownloader.h"

#include <QFlags>
#include <QUrl>

class UIActivityIndicatorView;
class UIImageView;

// Loading an image view's image from an address through the shared image
// downloader (memory, then disk, then the network).
//
// A view loads one address at a time: a new call, cancelCurrentImageLoad or
// the view's destruction drops the load before (its image and completion never
// arrive), so a reused cell never shows the picture of its previous row.
namespace UIImageViewWebCache {

enum Option {
    NoOptions = 0,
    // Leave the view alone: no placeholder, no image; the completion does it.
    AvoidAutoSetImage = 1 << 0,
    // A small white activity indicator, centred on the view, while loading.
    ShowActivityIndicator = 1 << 1,
};
Q_DECLARE_FLAGS(Options, Option)

using Completion = ImageDownloader::LoadCompletion;

// Shows `placeholder` at once (a null one clears the view) and then the
// image of `url` when it arrives; a failed load leaves the placeholder. The
// completion gets the image (null on failure), the error, the cache kind,
// the finished flag and `url`; a cached image completes before the call returns.
void setImageWithURL(UIImageView* view, const QUrl& url, const UIImage& placeholder = {},
                     Options options = NoOptions, const Completion& completion = {});
void setImageWithURL(UIImageView* view, const QUrl& url, const UIImage& placeholder, const Completion& completion);
void cancelCurrentImageLoad(UIImageView* view);
// The address the view loads or last loaded; empty when none.
QUrl imageURL(const UIImageView* view);
// The indicator shown while the view loads; null when none is shown.
UIActivityIndicatorView* activityIndicator(const UIImageView* view);

} // namespace UIImageViewWebCache

Q_DECLARE_OPERATORS_FOR_FLAGS(UIImageViewWebCache::Options)
