/*
 * Shows one person's picture and turns a tap on it into a pushed profile screen.
 * enableClickToProfile() stores the parameters and attaches the recogniser; a tap then runs
 * toProfileAction(), openProfile() and toUser() in that order, each ending quietly when it lacks
 * what it needs. toUser() gets the screen from a factory shared by the whole program, so
 * setUserScreenFactory() has to run before a tap can lead anywhere.
 */
#include "toolkit/views/UIAvatarImageView.h"

#include "toolkit/sheets/UIShowModalView.h"
#include "toolkit/views/UIImageViewLoading.h"
#include "ui/UIImageViewWebCache.h"
#include "ui/UINavigationController.h"
#include "ui/UITapGestureRecognizer.h"

#include <memory>

namespace {

const QString kModel = QStringLiteral("model");
const QString kMemberId = QStringLiteral("memberId");
const QString kViewController = QStringLiteral("viewController");

} // namespace

UIAvatarImageView::UIAvatarImageView(QWidget* parent) : UIImageView(parent)
{
    init();
}

UIAvatarImageView::UIAvatarImageView(const QRectF& frame, QWidget* parent) : UIImageView(frame, parent)
{
    init();
}

void UIAvatarImageView::init()
{
    // Taps stay off until enableClickToProfile() receives parameters; setDicParam() alone does not
    // switch them on.
    setUserInteractionEnabled(false);
}

QVariantMap UIAvatarImageView::dicParam() const
{
    return dicParam_;
}

void UIAvatarImageView::setDicParam(const QVariantMap& params)
{
    dicParam_ = params;
}

void UIAvatarImageView::nomarlSetting(double radius)
{
    // The half height is read at the moment of the call: a frame 80 high gives 40, and a later
    // resize needs another call.
    enableCorner(radius == 0 ? frame().height() / 2 : radius);
}

void UIAvatarImageView::enableCorner(double radius)
{
    setCornerRadius(radius);
    setClipsToBounds(true);
}

void UIAvatarImageView::enableCorner(double radius, double borderWidth, const QColor& borderColor)
{
    enableCorner(radius);
    setBorderWidth(borderWidth);
    setBorderColor(borderColor);
}

void UIAvatarImageView::loadAvatarWithURL(const QString& url)
{
    const UIImage placeholder = UIImage::imageNamed(QString::fromLatin1(kDefaultAvatarName));
    if (url.contains(QLatin1String(kDefaultAvatarName))) {
        // A reused row may still be loading its former person's picture,
        // which must not replace the default one when it arrives.
        UIImageViewWebCache::cancelCurrentImageLoad(this);
        setImage(placeholder);
        return;
    }
    // This call tests for a different spelling, "default_avatar" in the address's path, and shows
    // the placeholder for that one too.
    UIImageViewLoading::loadImageWithURL(this, ImageDownloader::urlFromString(url), placeholder);
}

void UIAvatarImageView::enableClickToProfile(const std::optional<QVariantMap>& params)
{
    if (!params) {
        setUserInteractionEnabled(false);
        return;
    }
    dicParam_ = *params;
    setUserInteractionEnabled(true);
    // Rows set their avatar's tap again at every reuse: the view keeps its
    // one recogniser, and the tap opens whoever the latest parameters name.
    if (!profileTap_) {
        profileTap_ = new UITapGestureRecognizer(this, [this](UIGestureRecognizer* r) { toProfileAction(r); });
        addGestureRecognizer(profileTap_);
    }
}

void UIAvatarImageView::toProfileAction(UIGestureRecognizer*)
{
    // setDicParam() may have emptied the map after taps were switched on.
    if (!dicParam_.isEmpty())
        openProfile(this, dicParam_);
}

void UIAvatarImageView::openProfile(UIView* view, const QVariantMap& params)
{
    UIViewController* screen = view ? view->enclosingViewController() : nullptr;
    if (!screen) {
        // A missing entry or an object of another class casts to null; the overlay is still
        // hidden, and the check below ends the tap.
        screen = qobject_cast<UIViewController*>(params.value(kViewController).value<QObject*>());
        UIShowModalView::hideContentView();
    }
    if (!screen)
        return;
    // The presence of the key decides, not its value: with both keys present only "model" is used,
    // even when its text is empty.
    if (params.contains(kModel))
        toUser(params.value(kModel).toString(), screen);
    else if (params.contains(kMemberId))
        toUser(params.value(kMemberId).toString(), screen);
}

void UIAvatarImageView::toUser(const QString& userId, UIViewController* screen)
{
    UINavigationController* navigation = screen ? screen->navigationController() : nullptr;
    if (!navigation)
        return;
    const UserScreenFactory& factory = userScreenFactory();
    UIViewController* profile = factory ? factory(userId) : nullptr;
    if (!profile)
        return;
    navigation->pushViewController(profile, true);
}

UIAvatarImageView::UserScreenFactory& UIAvatarImageView::userScreenFactory()
{
    // Created at first use, so the factory can be set whatever the order in which source files
    // initialise.
    static UserScreenFactory factory;
    return factory;
}

void UIAvatarImageView::setUserScreenFactory(UserScreenFactory factory) { userScreenFactory() = std::move(factory); }

QVariant UIAvatarImageView::screenParam(UIViewController* screen)
{
    // Stored as QObject*, the type openProfile() reads back. The variant does not own the screen,
    // which must outlive the parameters.
    return QVariant::fromValue<QObject*>(screen);
}
