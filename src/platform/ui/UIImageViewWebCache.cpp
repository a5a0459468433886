#include "ui/UIImageViewWebCache.h"

#include "ui/UIActivityIndicatorView.h"
#include "ui/UIImageView.h"

#include <QPointer>

namespace {

const QString kStateName = QStringLiteral("UIImageViewWebCache.state");

// The load of one view: a child object of the view, so the load's
// completion is dropped with the view.
class LoadState final : public QObject {
public:
    explicit LoadState(UIImageView* view) : QObject(view) { setObjectName(kStateName); }
    ~LoadState() override { cancel(); }

    enum class Indicator { Remove, Keep };

    void cancel(Indicator indicatorAfter = Indicator::Remove)
    {
        if (token != 0) ImageDownloader::sharedDownloader().cancel(token);
        token = 0;
        ++generation;
        if (indicatorAfter == Indicator::Remove) hideIndicator();
    }

    void showIndicator(UIImageView* view)
    {
        if (!indicator) {
            indicator = new UIActivityIndicatorView(UIActivityIndicatorView::Style::White);
            view->addSubview(indicator);
        }
        const QRectF bounds = view->bounds();
        indicator->setCenter(bounds.center());
        indicator->startAnimating();
    }

    // The spinner is deleted where it stands rather than taken off first:
    // taking a widget off its window walks that window's whole focus chain,
    // and a card or a chat with a hundred avatars would walk it once for each.
    // Nothing but this load holds the spinner, and no load ends inside one of
    // the spinner's own events.
    void hideIndicator()
    {
        delete indicator.data();
        indicator = nullptr;
    }

    quint64 token = 0;
    quint64 generation = 0;
    QUrl url;
    QPointer<UIActivityIndicatorView> indicator;
};

LoadState* stateOf(const UIImageView* view)
{
    return view ? view->findChild<LoadState*>(kStateName, Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

namespace UIImageViewWebCache {

void setImageWithURL(UIImageView* view, const QUrl& url, const UIImage& placeholder, Options options,
                     const Completion& completion)
{
    if (!view) return;
    LoadState* state = stateOf(view);
    if (!state) state = new LoadState(view);
    // A reused row starts its next load before the last one has ended: the
    // spinner already on the view goes on turning for the new load instead
    // of being taken off and a new one put in its place.
    const bool showsIndicator = options.testFlag(ShowActivityIndicator);
    state->cancel(showsIndicator ? LoadState::Indicator::Keep : LoadState::Indicator::Remove);
    state->url = url;
    const quint64 generation = state->generation;

    const bool setsImage = !options.testFlag(AvoidAutoSetImage);
    if (setsImage) view->setImage(placeholder);
    if (showsIndicator) state->showIndicator(view);

    QPointer<UIImageView> guard(view);
    const quint64 token = ImageDownloader::sharedDownloader().loadImage(url, state,
        [guard, state, generation, setsImage, completion](const UIImage& image, const std::optional<Error>& error,
                                                           ImageCacheType cacheType, bool finished,
                                                           const QUrl& imageURL) {
            if (!guard || state->generation != generation) return;
            state->token = 0;
            state->hideIndicator();
            if (setsImage && !image.isNull()) guard->setImage(image);
            if (completion) completion(image, error, cacheType, finished, imageURL);
        });
    // A cache hit has completed already (token 0); a running load keeps its token.
    if (state->generation == generation && token != 0) state->token = token;
}

void setImageWithURL(UIImageView* view, const QUrl& url, const UIImage& placeholder, const Completion& completion)
{
    setImageWithURL(view, url, placeholder, NoOptions, completion);
}

void cancelCurrentImageLoad(UIImageView* view)
{
    if (LoadState* state = stateOf(view)) state->cancel();
}

QUrl imageURL(const UIImageView* view)
{
    const LoadState* state = stateOf(view);
    return state ? state->url : QUrl();
}

UIActivityIndicatorView* activityIndicator(const UIImageView* view)
{
    const LoadState* state = stateOf(view);
    return state ? state->indicator.data() : nullptr;
}

} // namespace UIImageViewWebCache
