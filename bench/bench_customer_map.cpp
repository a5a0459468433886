// Filtering 10,000 customers by a typed name (ignoring case and diacritics)
// next to a bare QString::contains loop, and rebuilding and drawing 2,000
// customer pins on the map next to drawing the same pin images with plain
// QPainter calls; the pins are built once first, as the screen built them
// when it opened. And the map opened, its pins shown, drawn and taken away,
// and the map closed, at 800 and at 8,000 pins: the cost must grow with the
// pins, no faster.
#include "PostedEvents.h"
#include "kits/addressbook/CustomerNameFilter.h"
#include "kits/location/ZQCustomerAnnotationView.h"
#include "kits/location/ZQMyLocationAnnotation.h"
#include "records/ZQCustomerModel.h"
#include "sdk/MapView.h"
#include "ui/UIImage.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCustomers = 10000;
constexpr int kPins = 2000;

QVariantList customers(int count)
{
    static const QStringList words = {QStringLiteral("青禾"), QStringLiteral("Café"), QStringLiteral("贸易"),
                                      QStringLiteral("科技"), QStringLiteral("Nord"), QStringLiteral("餐饮")};
    QVariantList rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto customer = std::make_shared<ZQCustomerRequestModel>();
        customer->setName(words.at(i % words.size()) + words.at((i / 7) % words.size()) + QString::number(i));
        customer->setLat(QString::number(39.9 + (i % 100) * 0.001, 'f', 6));
        customer->setLng(QString::number(116.3 + (i / 100) * 0.001, 'f', 6));
        rows.append(recordVariant(customer));
    }
    return rows;
}

void BM_FilterCustomersIgnoringCaseAndDiacritics(benchmark::State& state)
{
    const QVariantList rows = customers(kCustomers);
    for (auto _ : state)
        benchmark::DoNotOptimize(CustomerNameFilter::filter(rows, QStringLiteral("cafe")));
}
BENCHMARK(BM_FilterCustomersIgnoringCaseAndDiacritics)->Unit(benchmark::kMillisecond);

void BM_FilterCustomersWithBareContains(benchmark::State& state)
{
    const QVariantList rows = customers(kCustomers);
    for (auto _ : state) {
        QVariantList found;
        for (const QVariant& row : rows)
            if (recordCast<ZQCustomerModel>(row)->Name().contains(QStringLiteral("cafe"), Qt::CaseInsensitive))
                found.append(row);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FilterCustomersWithBareContains)->Unit(benchmark::kMillisecond);

class Pins final : public MapViewDelegate {
public:
    MapAnnotationView* viewForAnnotation(MapView* map, const MapAnnotationPtr& annotation) override
    {
        return ZQCustomerAnnotationView::annotationViewWithMapView(
            map, std::dynamic_pointer_cast<ZQCustomerAnnotation>(annotation));
    }
};

QList<MapAnnotationPtr> pinsFor(const QVariantList& rows)
{
    QList<MapAnnotationPtr> pins;
    for (const QVariant& row : rows) {
        auto pin = std::make_shared<ZQCustomerAnnotation>();
        pin->model = recordCast<ZQCustomerRequestModel>(row);
        pin->coordinate = {pin->model->Lat().toDouble(), pin->model->Lng().toDouble()};
        pins.append(pin);
    }
    return pins;
}

void BM_RebuildAndDrawCustomerPins(benchmark::State& state)
{
    const QVariantList rows = customers(kPins);
    Pins delegate;
    MapView map(QRectF(0, 0, 320, 504));
    map.setDelegate(&delegate);
    map.setRegion({{39.95, 116.31}, {0.1, 0.1}}, false);
    // The screen showed its pins when it opened.
    QList<MapAnnotationPtr> shown = pinsFor(rows);
    map.addAnnotations(shown);
    deliverPostedEvents();
    for (auto _ : state) {
        map.removeAnnotations(shown);
        shown = pinsFor(rows);
        map.addAnnotations(shown);
        benchmark::DoNotOptimize(map.snapshot(1.0));
        deliverPostedEvents();
    }
    map.setDelegate(nullptr);
}
BENCHMARK(BM_RebuildAndDrawCustomerPins)->Unit(benchmark::kMillisecond);

void BM_DrawPinImagesWithPlainPainter(benchmark::State& state)
{
    const QVariantList rows = customers(kPins);
    const QImage pin = UIImage::imageNamed(QStringLiteral("bg_mapsclient_n")).image();
    const QImage thumb = UIImage::imageNamed(QStringLiteral("bg_img_42")).image();
    for (auto _ : state) {
        QImage canvas(320, 504, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        for (int i = 0; i < rows.size(); ++i) {
            const QPointF at((i % 100) * 3.2, (i / 100) * 25.0);
            painter.drawImage(QRectF(at, QSizeF(35, 44)), pin);
            painter.drawImage(QRectF(at + QPointF(1, 1), QSizeF(33, 33)), thumb);
        }
        benchmark::DoNotOptimize(canvas);
    }
}
BENCHMARK(BM_DrawPinImagesWithPlainPainter)->Unit(benchmark::kMillisecond);

void BM_CustomerPinsOnANewMap(benchmark::State& state)
{
    const QVariantList rows = customers(int(state.range(0)));
    Pins delegate;
    for (auto _ : state) {
        {
            MapView map(QRectF(0, 0, 320, 504));
            map.setDelegate(&delegate);
            map.setRegion({{39.95, 116.31}, {0.1, 0.1}}, false);
            const QList<MapAnnotationPtr> shown = pinsFor(rows);
            map.addAnnotations(shown);
            benchmark::DoNotOptimize(map.snapshot(1.0));
            // The screen goes back to its loop while the pins are looked at.
            deliverPostedEvents();
            map.removeAnnotations(shown);
            map.setDelegate(nullptr);
        }
        deliverPostedEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CustomerPinsOnANewMap)->Arg(800)->Arg(8000)->Unit(benchmark::kMillisecond);

} // namespace
