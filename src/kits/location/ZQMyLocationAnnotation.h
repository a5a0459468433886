#pragma once

#include "records/ZQRecord.h"
#include "sdk/MapAnnotation.h"

#include <memory>

class ZQCustomerRequestModel;
class ZQLBSLocationModel;

// The pins of the field-work maps.

// The user's own position, named by the nearest place and its street; also
// a plain record of a chosen place. Made with the title " " and the icon
// "pic_img_9".
class ZQMyLocationAnnotation final : public MapAnnotation {
public:
    ZQMyLocationAnnotation();
    ~ZQMyLocationAnnotation() override;

    static std::shared_ptr<ZQMyLocationAnnotation> myLocationAnnotation();

    QString icon;
    QString name;
    QString street;
};

// A customer's pin.
class ZQCustomerAnnotation final : public MapAnnotation {
public:
    ZQCustomerAnnotation();
    ~ZQCustomerAnnotation() override;

    std::shared_ptr<ZQCustomerRequestModel> model;
};

// A plain place's pin.
class ZQLocationAnnotation final : public MapAnnotation {
public:
    ZQLocationAnnotation();
    ~ZQLocationAnnotation() override;

    std::shared_ptr<ZQLBSLocationModel> location;
};
