// The positioning module: the positioning framework's default source behind
// the interfaces of device/PositionModule.h. Loaded with the first start of
// a location manager that asks the machine.
#include "device/PositionModule.h"

#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QObject>
#include <QPointer>

namespace {

// Ties one Qt position source to the feed's `position` and `failed` callbacks. The feed owns the
// source, and both connections use the source as context, so they end when the destructor deletes
// it and no lambda runs with a dead `this`.
class Feed final : public PositionFeed {
public:
    explicit Feed(QGeoPositionInfoSource* source) : source_(source)
    {
        QObject::connect(source, &QGeoPositionInfoSource::positionUpdated, source,
                         [this](const QGeoPositionInfo& info) {
                             // The callback is tested at each fix, so it may be set or cleared
                             // after construction.
                             if (!info.isValid() || !position)
                                 return;
                             const QGeoCoordinate coordinate = info.coordinate();
                             position(coordinate.latitude(), coordinate.longitude(), info.timestamp());
                         });
        QObject::connect(source, &QGeoPositionInfoSource::errorOccurred, source,
                         [this](QGeoPositionInfoSource::Error error) {
                             if (error != QGeoPositionInfoSource::NoError && failed)
                                 failed(int(error));
                         });
    }
    // The QPointer reads null if the source was destroyed earlier, which makes this delete
    // harmless.
    ~Feed() override { delete source_.data(); }

    void start() override
    {
        if (source_)
            source_->startUpdates();
    }
    void stop() override
    {
        if (source_)
            source_->stopUpdates();
    }

private:
    QPointer<QGeoPositionInfoSource> source_;
};

class Module final : public PositionModule {
public:
    std::unique_ptr<PositionFeed> newDefaultFeed() override
    {
        // Created without a parent, because the Feed becomes its owner. Qt returns null when it
        // finds no usable source.
        QGeoPositionInfoSource* source = QGeoPositionInfoSource::createDefaultSource(nullptr);
        if (!source)
            return nullptr;
        return std::make_unique<Feed>(source);
    }
};

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by name.
extern "C" Q_DECL_EXPORT PositionModule* crmPositionModule()
{
    static Module module;
    return &module;
}
