// The field-work pieces on their own: the callout's posts, the customer pin's
// reuse, the customer menu's taps and dismissal, the geocoder's failures and
// the check-in's distance rule.
#include "CrmTest.h"
#include "NotificationSpy.h"
#include "device/CLLocationManager.h"
#include "device/Reachability.h"
#include "kits/location/ZQCalloutView.h"
#include "kits/location/ZQCheckTool.h"
#include "kits/location/ZQCustomerAnnotationView.h"
#include "kits/location/ZQCustomerDetailMenu.h"
#include "kits/location/ZQGeoTool.h"
#include "kits/location/ZQMapTool.h"
#include "kits/location/ZQMyLocationAnnotation.h"
#include "records/ZQCustomerModel.h"
#include "routes/Events.h"
#include "sdk/MapGeometry.h"
#include "sdk/MapView.h"
#include "ui/ImageDownloader.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UIPresenter.h"
#include "ui/UIView.h"

#include <gtest/gtest.h>

namespace {

class FieldworkViews : public CrmTest {
protected:
    // All of this is shared by the whole process: the scripted geocoder, the forced network state,
    // the permission answer, open alerts and the animation mode. Left as a test set them, they
    // would change the outcome of whichever test runs next.
    void TearDown() override
    {
        GeoCodeSearch::resetForTesting();
        Reachability::setForcedReachable(std::nullopt);
        CLLocationManager::setAuthorizationAnswer(std::nullopt);
        UIPresenter::sharePresenter().dismissAllForTesting();
        // Needed because the dismissal test switches immediate finishing off to look at a running
        // animation.
        UIView::setAnimationsFinishImmediately(true);
    }
};

struct CustomerPins final : MapViewDelegate {
    MapAnnotationView* viewForAnnotation(MapView* map, const MapAnnotationPtr& annotation) override
    {
        // The cast gives null for any other kind of annotation, so this delegate is meant for maps
        // that hold customer pins only.
        return ZQCustomerAnnotationView::annotationViewWithMapView(
            map, std::dynamic_pointer_cast<ZQCustomerAnnotation>(annotation));
    }
};

// An empty `thumb` stands for a customer without a picture.
std::shared_ptr<ZQCustomerAnnotation> customerPin(const QString& thumb)
{
    auto pin = std::make_shared<ZQCustomerAnnotation>();
    pin->model = std::make_shared<ZQCustomerRequestModel>();
    pin->model->setThumbPath(thumb);
    return pin;
}

// Here the search won't even start, whereas failing() lets it start and end with an error. The
// geocoding tool reports the two as different failures.
GeoCodeSearch::Outcome refused()
{
    GeoCodeSearch::Outcome outcome;
    outcome.refuseStart = true;
    return outcome;
}

GeoCodeSearch::Outcome failing(int error)
{
    GeoCodeSearch::Outcome outcome;
    outcome.error = error;
    return outcome;
}

// Keeps each call in the order it came. Results are stored as optionals, so a call that brought
// nothing still counts as an entry and differs from no call at all.
class GeoRecorder final : public ZQGeoToolDelegate {
public:
    void geoToolDidGetReverseGeoCodeResult(const std::optional<ZQMyLocationModel>& result) override
    {
        reverse.append(result);
    }
    void geoToolDidGetGeoCodeResult(const std::optional<GeoCodeResult>& result) override { forward.append(result); }
    void geoToolDidFail(ZQGeoTool*, Failure failure) override { failures.append(failure); }
    QList<std::optional<ZQMyLocationModel>> reverse;
    QList<std::optional<GeoCodeResult>> forward;
    QList<Failure> failures;
};

class MenuRecorder final : public ZQCustomerDetailMenuDelegate {
public:
    // The two overloads differ only in the type of the last argument: an image view means the card
    // was tapped, a button means one of the tagged buttons.
    void customerDetailMenu(ZQCustomerDetailMenu*, UIImageView*) override { ++cards; }
    void customerDetailMenu(ZQCustomerDetailMenu*, UIButton* button) override { buttons.append(button->tag()); }
    int cards = 0;
    QList<int> buttons;
};

TEST_F(FieldworkViews, TheCalloutPostsOnceOnTouchDownAndItsButtonOnceOnTouchUpWithItsMap)
{
    MapView map;
    ZQCalloutView callout;
    callout.setMapView(&map);
    // The spy counts all posts of this one name, so the touch on the callout brings it to 1 and
    // the button to 2. A button that posted twice would give 3.
    NotificationSpy spy(QString::fromLatin1(Events::CalloutTapped::kName));
    callout.touchesBegan(UITouch{});
    EXPECT_EQ(spy.count(), 1);
    callout.button()->sendActionsForControlEvents(UIControl::TouchUpInside);
    ASSERT_EQ(spy.count(), 2);
    // The post carries the map as its object, which lets a listener tell which map the tapped
    // callout belongs to.
    EXPECT_EQ(spy.last().object.value<QObject*>(), &map);
}

TEST_F(FieldworkViews, AReusedCustomerPinKeepsItsPinImageAndOneThumbnail)
{
    struct Pins final : MapViewDelegate {
        MapAnnotationView* viewForAnnotation(MapView* map, const MapAnnotationPtr& annotation) override
        {
            return ZQCustomerAnnotationView::annotationViewWithMapView(
                map, std::dynamic_pointer_cast<ZQCustomerAnnotation>(annotation));
        }
    } pins;
    MapView map(QRectF(0, 0, 320, 480));
    map.setDelegate(&pins);
    auto first = std::make_shared<ZQCustomerAnnotation>();
    first->model = std::make_shared<ZQCustomerRequestModel>();
    map.addAnnotation(first);
    MapAnnotationView* view = map.viewForAnnotation(first);
    // Removing the annotation is what frees its view for reuse; while the pin is still on the map,
    // the next request couldn't get the same view.
    map.removeAnnotation(first);
    auto second = std::make_shared<ZQCustomerAnnotation>();
    second->model = std::make_shared<ZQCustomerRequestModel>();
    auto* reused = ZQCustomerAnnotationView::annotationViewWithMapView(&map, second);
    // Same pointer, so the checks below look at a view that has already served another pin and
    // must have been given the new annotation.
    ASSERT_EQ(reused, view);
    map.setDelegate(nullptr);
    EXPECT_EQ(reused->annotation(), second);
    EXPECT_FALSE(reused->image().isNull());
    EXPECT_EQ(reused->centerOffset(), QPointF(0, -19));
    // The pin draws its one thumbnail itself: a reuse adds no view to it.
    EXPECT_TRUE(reused->subviews().isEmpty());
    EXPECT_EQ(reused->thumbnailImage().image(), UIImage::imageNamed(QStringLiteral("bg_img_42")).image());
    // A 33-point square starting at (1, 1), the circle that the drawing test below rebuilds with
    // an image view.
    EXPECT_EQ(ZQCustomerAnnotationView::thumbnailFrame(), QRectF(1, 1, 33, 33));
}

// The thumbnail over the pin shows, pixel for pixel, what a round image view
// filling a 33-point circle at (1, 1) shows over a plain pin: the
// placeholder, a wide and a tall picture, at one and two pixels a point.
TEST_F(FieldworkViews, ThePinDrawsItsThumbnailAsARoundImageViewOverThePinShowsIt)
{
    // Colour changes along both axes, so a wrong crop or offset changes pixels. At two pixels a
    // point, the 120 by 40 picture is 60 by 20 points; filling 33 points enlarges it by 1.65 to 99
    // by 33 and keeps the middle third.
    const auto picture = [](const QSize& size) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixelColor(x, y, QColor(x * 255 / size.width(), y * 255 / size.height(), 140));
        return UIImage(image, 2);
    };
    ImageCache& cache = ImageDownloader::sharedDownloader().imageCache();
    struct Case {
        QString address;   // "": the placeholder
        UIImage shown;
    };
    const QList<Case> cases = {
        {QString(), UIImage::imageNamed(QStringLiteral("bg_img_42"))},
        {QStringLiteral("http://127.0.0.1:9/wide.png"), picture(QSize(120, 40))},
        {QStringLiteral("http://127.0.0.1:9/tall.png"), picture(QSize(30, 90))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        // A null address makes an empty URL, so the placeholder case neither touches the cache
        // here nor at the end of the round.
        const QUrl url(c.address);
        if (!url.isEmpty())
            cache.storeImage(c.shown, ImageDownloader::cacheKeyForURL(url), false);
        // Without a map there is no earlier view to reuse, so a new one is made and the test owns
        // it. The picture was cached under its URL's key beforehand, so the pin has it at once, as
        // the next check requires.
        std::unique_ptr<ZQCustomerAnnotationView> pin(
            ZQCustomerAnnotationView::annotationViewWithMapView(nullptr, customerPin(c.address)));
        ASSERT_EQ(pin->thumbnailImage().image(), c.shown.image());

        // The same pixels in another image, so that neither drawing takes
        // the other's kept cut.
        MapAnnotationView reference(nullptr, QStringLiteral("reference"));
        reference.setImage(pin->image());
        // Taken before the round view is added, so it shows the pin alone.
        const QImage bare = reference.snapshot(1.0);
        auto* round = new UIImageView(QRectF(1, 1, 33, 33));
        round->setContentMode(UIView::ContentMode::ScaleAspectFill);
        round->setClipsToBounds(true);
        // Half of 33, which makes the clipped square a circle.
        round->setCornerRadius(16.5);
        round->setImage(UIImage(c.shown.image().copy(), pin->thumbnailImage().scale()));
        reference.addSubview(round);
        // Rules out a hollow match: if neither side drew a thumbnail, the comparisons below would
        // still hold.
        EXPECT_NE(pin->snapshot(1.0), bare);
        for (const double scale : {1.0, 2.0})
            EXPECT_EQ(pin->snapshot(scale), reference.snapshot(scale)) << scale;
        // The cache is shared, so the picture is taken out again before other tests use it.
        if (!url.isEmpty())
            cache.removeImageForKey(ImageDownloader::cacheKeyForURL(url), false);
    }
}

TEST_F(FieldworkViews, MenuButtonTwoReportsAndRemovesAtOnce)
{
    UIView host(QRectF(0, 0, 320, 568));
    MenuRecorder recorder;
    // A guarded pointer, because the menu may be deleted when it goes away; the last check accepts
    // a deleted menu as well as one without a superview.
    QPointer<ZQCustomerDetailMenu> menu = ZQCustomerDetailMenu::menu();
    menu->setDelegate(&recorder);
    menu->showWithCustomerModel(std::make_shared<ZQCustomerModel>(), &host);
    // The menu leaves 48 points of its host uncovered: 568 - 48 = 520.
    EXPECT_EQ(menu->frame().height(), 568 - 48);
    menu->buttonWithTag(2)->sendActionsForControlEvents(UIControl::TouchUpInside);
    // The delegate hears the tag exactly once, and the menu is already gone when the call returns.
    EXPECT_EQ(recorder.buttons, QList<int>{2});
    EXPECT_EQ(menu ? menu->superview() : nullptr, nullptr);
}

TEST_F(FieldworkViews, ATouchBesideTheCardShrinksItAwayInAThirdOfASecondWithoutTheDelegate)
{
    UIView host(QRectF(0, 0, 320, 568));
    MenuRecorder recorder;
    QPointer<ZQCustomerDetailMenu> menu = ZQCustomerDetailMenu::menu();
    menu->setDelegate(&recorder);
    menu->showWithCustomerModel(std::make_shared<ZQCustomerModel>(), &host);
    // Animations finish at once up to here, so this is the scale the card settles at when shown.
    EXPECT_NEAR(menu->contanierView()->transform().m11(), 0.96, 1e-9);
    // From now on an animation stays pending until it is finished by hand, which makes the state
    // halfway through the dismissal visible.
    UIView::setAnimationsFinishImmediately(false);
    menu->sendActionsForControlEvents(UIControl::TouchUpInside);
    // The card's transform already has its final value of 0.01, but the menu stays in its host
    // until the animation has finished.
    EXPECT_EQ(menu->superview(), &host);
    EXPECT_NEAR(menu->contanierView()->transform().m11(), 0.01, 1e-9);
    // Runs the completion, and that is what removes the menu.
    UIView::finishAllAnimations();
    EXPECT_TRUE(!menu || menu->superview() == nullptr);
    // A touch on the menu itself counts as beside the card, so neither delegate method may be
    // called.
    EXPECT_EQ(recorder.cards, 0);
    EXPECT_TRUE(recorder.buttons.isEmpty());
}

TEST_F(FieldworkViews, WithoutAPictureBothViewsShowThePlaceholderTheBackdropBlurred)
{
    UIView host(QRectF(0, 0, 320, 568));
    ZQCustomerDetailMenu* menu = ZQCustomerDetailMenu::menu();
    menu->showWithCustomerModel(std::make_shared<ZQCustomerModel>(), &host);
    const QImage placeholder = UIImage::imageNamed(QStringLiteral("bg_img_42")).image();
    EXPECT_EQ(menu->avatar()->image().image(), placeholder);
    // Blurring changes the pixels but not the size, hence one check for a difference and one for
    // equal dimensions.
    EXPECT_NE(menu->picture()->image().image(), placeholder);
    EXPECT_EQ(menu->picture()->image().size(), UIImage::imageNamed(QStringLiteral("bg_img_42")).size());
}

TEST_F(FieldworkViews, TheAvatarIsDrawnRoundAndTheCardCastsAShadow)
{
    UIView host(QRectF(0, 0, 320, 568));
    // A white host gives the shadow something to darken: untouched pixels have lightness 255.
    host.setBackgroundColor(Qt::white);
    ZQCustomerDetailMenu* menu = ZQCustomerDetailMenu::menu();
    menu->showWithCustomerModel(std::make_shared<ZQCustomerModel>(), &host);

    // Outside the circle the avatar leaves the backdrop alone.
    const QImage avatar = menu->avatar()->snapshot(1.0);
    // Two opposite corners must be fully transparent and the centre fully opaque, which a square
    // avatar would fail.
    EXPECT_EQ(qAlpha(avatar.pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(avatar.pixel(avatar.width() - 3, avatar.height() - 3)), 0);
    EXPECT_EQ(qAlpha(avatar.pixel(avatar.width() / 2, avatar.height() / 2)), 255);

    // Beside the card a dark edge that fades out within a few points.
    const QImage shot = host.snapshot(1.0);
    const QRectF card = menu->contanierView()->frame();
    const int y = int(card.center().y());
    // At scale 1 a pixel is a point. One point left of the card must be clearly darker than white,
    // and eight points out must be pure white again, so the shadow ends within that distance.
    const QColor edge = shot.pixelColor(int(card.left()) - 1, y);
    const QColor away = shot.pixelColor(int(card.left()) - 8, y);
    EXPECT_LT(edge.lightness(), 200);
    EXPECT_EQ(away, QColor(Qt::white));
    EXPECT_LT(shot.pixelColor(int(card.right()) + 1, y).lightness(), 200);
}

TEST_F(FieldworkViews, EveryGeocodeFailureReachesTheDelegate)
{
    using F = ZQGeoToolDelegate::Failure;
    struct Case {
        bool reverse;
        bool offline;
        GeoCodeSearch::Outcome outcome;
        F failure;
    };
    // Each row is one way to fail: no network, a search refused at the start, or one that ends in
    // an error. The first needs no scripted error, since the missing network alone causes it.
    const QList<Case> cases = {
        {true, true, {}, F::NoNetwork},
        {true, false, refused(), F::ReverseRefused},
        {true, false, failing(GeoCodeSearch::NetworkError), F::ReverseError},
        {false, false, refused(), F::ForwardRefused},
        {false, false, failing(GeoCodeSearch::ResultNotFound), F::ForwardError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.failure));
        // Clears what the previous round left behind, such as an outcome that was scripted but
        // never used.
        GeoCodeSearch::resetForTesting();
        Reachability::setForcedReachable(!c.offline);
        // The outcome applies to the next search, so it has to be set before the tool starts one.
        GeoCodeSearch::scriptNext(c.outcome);
        ZQGeoTool tool;
        GeoRecorder recorder;
        tool.setDelegate(&recorder);
        if (c.reverse)
            tool.reverseGeocodeWithCoordinate({39.98, 116.31});
        else
            tool.geoCodeWithCity(QStringLiteral("北京市"), QStringLiteral("海龙大厦"));
        // The failure may arrive only after the event loop has run, so the test waits for it
        // before counting.
        ASSERT_TRUE(pumpUntil([&] { return !recorder.failures.isEmpty(); }));
        EXPECT_EQ(recorder.failures, QList<F>{c.failure});
        EXPECT_TRUE(recorder.reverse.isEmpty());
        // Only a refused forward search also tells the delegate with nothing.
        EXPECT_EQ(recorder.forward.size(), c.failure == F::ForwardRefused ? 1 : 0);
    }
}

TEST_F(FieldworkViews, TheDistanceRuleSignsStrictlyBelowOneKilometre)
{
    const MapCoordinate at{39.983424, 116.315364};
    struct Case {
        double meters;
        bool tooFar;
    };
    // The limit itself is too far: 999.9 metres may sign, 1000.0 may not.
    for (const Case& c : QList<Case>{{0, false}, {999.9, false}, {1000.0, true}, {5000, true}}) {
        const MapCoordinate customerAt = MapGeometry::coordinateAtDistance(at, c.meters, 90);
        ZQCustomerModel customer;
        // Seventeen significant digits bring a double back unchanged from text. The default of six
        // would turn 116.315364 into 116.315, about 31 metres off here, and blur the difference
        // between 999.9 and 1000.
        customer.setLat(QString::number(customerAt.latitude, 'g', 17));
        customer.setLng(QString::number(customerAt.longitude, 'g', 17));
        EXPECT_EQ(ZQCheckTool::isTooFar(customer, at), c.tooFar) << c.meters;
    }
    // A customer without coordinates counts as too far, so no check-in is possible there.
    ZQCustomerModel nowhere;
    EXPECT_TRUE(ZQCheckTool::isTooFar(nowhere, at));
}

TEST_F(FieldworkViews, AReusedPinKeepsItsThumbnailAndLoadsOnlyAnotherAddress)
{
    CustomerPins pins;
    MapView map(QRectF(0, 0, 320, 480));
    map.setDelegate(&pins);
    const QString address = QStringLiteral("http://127.0.0.1:9/a.png");
    auto first = customerPin(address);
    map.addAnnotation(first);
    auto* view = qobject_cast<ZQCustomerAnnotationView*>(map.viewForAnnotation(first));
    ASSERT_NE(view, nullptr);
    ImageDownloader& downloader = ImageDownloader::sharedDownloader();
    // Read after the first pin is shown, so its own load is included; the second pin must leave
    // the number as it is.
    const int loads = downloader.currentDownloadCount();
    EXPECT_EQ(view->thumbnailURL(), QUrl(address));

    // The same pins drawn again: the same view and load, none started.
    map.removeAnnotation(first);
    auto again = customerPin(address);
    map.addAnnotation(again);
    // Asserted, because the address and load checks say something about reuse only if this is the
    // same view.
    ASSERT_EQ(map.viewForAnnotation(again), view);
    EXPECT_EQ(view->thumbnailURL(), QUrl(address));
    EXPECT_FALSE(view->thumbnailImage().isNull());
    EXPECT_EQ(downloader.currentDownloadCount(), loads);

    // Another customer's picture loads in the same thumbnail.
    map.removeAnnotation(again);
    const QString other = QStringLiteral("http://127.0.0.1:9/b.png");
    auto third = customerPin(other);
    map.addAnnotation(third);
    ASSERT_EQ(map.viewForAnnotation(third), view);
    EXPECT_EQ(view->thumbnailURL(), QUrl(other));
    // The new picture replaces the old one inside the view; an image view added on each reuse
    // would pile up here.
    EXPECT_TRUE(view->subviews().isEmpty());
    map.setDelegate(nullptr);
}

// A customer without a picture shows the placeholder, as a load of no
// address would end, without starting one; a reused pin that loaded another
// customer's picture drops that load and shows the placeholder too.
TEST_F(FieldworkViews, APinWithoutAPictureShowsThePlaceholderWithoutALoad)
{
    CustomerPins pins;
    MapView map(QRectF(0, 0, 320, 480));
    map.setDelegate(&pins);
    ImageDownloader& downloader = ImageDownloader::sharedDownloader();
    // The downloader is shared and may still be busy from earlier tests, so the steps compare
    // against this number and not against zero.
    const int running = downloader.currentDownloadCount();
    const QImage placeholder = UIImage::imageNamed(QStringLiteral("bg_img_42")).image();
    struct Step {
        QString address;
        int loads;   // downloads running after the pin is shown
    };
    ZQCustomerAnnotationView* view = nullptr;
    MapAnnotationPtr shown;
    // One view goes through three pins: no picture, a picture, no picture again. A count of -1
    // means the number of downloads isn't compared in that step; the last step checks only the
    // address and the placeholder.
    for (const Step& step : {Step{QString(), 0}, Step{QStringLiteral("http://127.0.0.1:9/a.png"), 1},
                             Step{QString(), -1}}) {
        SCOPED_TRACE(step.address.toStdString());
        // The earlier pin has to leave first, or its view wouldn't be free for the next one.
        if (shown)
            map.removeAnnotation(shown);
        shown = customerPin(step.address);
        map.addAnnotation(shown);
        auto* now = qobject_cast<ZQCustomerAnnotationView*>(map.viewForAnnotation(shown));
        ASSERT_NE(now, nullptr);
        // There is nothing to compare with in the first round; from the second on, the view must
        // be the same one.
        if (view) {
            ASSERT_EQ(now, view);
        }
        view = now;
        EXPECT_EQ(view->thumbnailURL(), QUrl(step.address));
        if (step.address.isEmpty()) {
            EXPECT_EQ(view->thumbnailImage().image(), placeholder);
        }
        if (step.loads >= 0) {
            EXPECT_EQ(downloader.currentDownloadCount(), running + step.loads);
        }
    }
    map.setDelegate(nullptr);
}

TEST_F(FieldworkViews, APlacePinDrawsItsOwnPictureAndIsReusedUnderTheCustomerIdentifier)
{
    MapView map(QRectF(0, 0, 320, 480));
    auto place = std::make_shared<ZQLocationAnnotation>();
    place->coordinate = {39.98, 116.31};
    // Called directly while the map has no delegate and doesn't hold the annotation, so the view
    // belongs to the test, which deletes it at the end.
    auto* view = ZQLocationAnnotationView::annotationViewWithMapView(&map, place);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->annotation(), place);
    // The identifier is the customer pin's own constant, so changing it there changes it for place
    // pins as well.
    EXPECT_EQ(view->reuseIdentifier(), QString::fromLatin1(ZQCustomerAnnotationView::kReuseIdentifier));
    EXPECT_FALSE(view->canShowCallout());
    EXPECT_EQ(view->image().image(), UIImage::imageNamed(QStringLiteral("pic_img_10")).image());
    // The picture must come from the view's own image and not from an image view laid over it.
    for (UIView* sub : view->subviews())
        EXPECT_EQ(qobject_cast<UIImageView*>(sub), nullptr);

    struct Places final : MapViewDelegate {
        MapAnnotationView* viewForAnnotation(MapView* map, const MapAnnotationPtr& annotation) override
        {
            return ZQLocationAnnotationView::annotationViewWithMapView(
                map, std::dynamic_pointer_cast<ZQLocationAnnotation>(annotation));
        }
    } places;
    map.setDelegate(&places);
    map.addAnnotation(place);
    MapAnnotationView* shown = map.viewForAnnotation(place);
    map.removeAnnotation(place);
    auto next = std::make_shared<ZQLocationAnnotation>();
    map.addAnnotation(next);
    // The second place gets the view that the first one gave up, now bound to the new annotation.
    EXPECT_EQ(map.viewForAnnotation(next), shown);
    EXPECT_EQ(shown->annotation(), next);
    // `places` is declared after the map and destroyed before it, so the map has to let go of the
    // delegate first.
    map.setDelegate(nullptr);
    delete view;
}

TEST_F(FieldworkViews, OnlyADeniedPermissionAsksToOpenTheLocationSettings)
{
    // Goes through the five authorization values, of which 2 is denied; the other four must bring
    // up no alert.
    for (int status = 0; status <= 4; ++status) {
        SCOPED_TRACE(status);
        // Without this, the alert raised at status 2 would still be on top when 3 and 4 are
        // checked.
        UIPresenter::sharePresenter().dismissAllForTesting();
        CLLocationManager::setAuthorizationAnswer(static_cast<CLAuthorizationStatus>(status));
        ZQMapTool::getMPKLocationService();
        UIPresentable* alert = UIPresenter::sharePresenter().topAlert();
        // An assertion, because the block below uses the alert; for the other statuses it is null
        // and the block is skipped.
        ASSERT_EQ(alert != nullptr, status == 2);
        if (alert) {
            EXPECT_EQ(alert->presentedTitle(), QStringLiteral("提示"));
            EXPECT_TRUE(alert->presentedMessage().contains(QStringLiteral("[定位服务]")));
        }
    }
}

} // namespace
