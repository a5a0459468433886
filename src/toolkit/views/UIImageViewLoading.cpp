/*
 * Passes each kind of load to UIImageViewWebCache with the activity indicator on; the overloads
 * differ in what reaches the view and in who receives the image.
 */
#include "toolkit/views/UIImageViewLoading.h"

#include "ui/UIImageView.h"
#include "ui/UIImageViewWebCache.h"

namespace {

const QString kDefaultAvatar = QStringLiteral("default_avatar");

} // namespace

namespace UIImageViewLoading {

void loadImageWithURL(UIImageView* view, const QUrl& url)
{
    UIImageViewWebCache::setImageWithURL(view, url, {}, UIImageViewWebCache::ShowActivityIndicator);
}

void loadImageWithURL(UIImageView* view, const QUrl& url, const UIImage& placeholderImage)
{
    // The default-avatar branch below uses the view directly, so a null one is turned away first.
    if (!view)
        return;
    if (isDefaultAvatarURL(url)) {
        // A load started earlier must not replace the default picture later.
        UIImageViewWebCache::cancelCurrentImageLoad(view);
        view->setImage(placeholderImage);
        return;
    }
    UIImageViewWebCache::setImageWithURL(view, url, placeholderImage, UIImageViewWebCache::ShowActivityIndicator);
}

void loadImageWithURL(UIImageView* view, const QUrl& url, const UIImage& placeholderImage,
                      const Completion& completed)
{
    UIImageViewWebCache::setImageWithURL(
        view, url, placeholderImage, UIImageViewWebCache::AvoidAutoSetImage | UIImageViewWebCache::ShowActivityIndicator,
        [completed](const UIImage& image, const std::optional<Error>&, ImageCacheType cacheType, bool finished,
                    const QUrl& imageURL) {
            // A result without an image is dropped here, so the error handed on is always empty.
            if (!image.isNull() && completed)
                completed(image, std::nullopt, cacheType, finished, imageURL);
        });
}

bool isDefaultAvatarURL(const QUrl& url)
{
    // Only the path counts: "default_avatar" in the host or the query does not match.
    return url.path().contains(kDefaultAvatar);
}

} // namespace UIImageViewLoading
