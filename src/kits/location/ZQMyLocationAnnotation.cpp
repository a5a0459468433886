/*
 * Builds the map pins, of which only the user's own position starts with values set here, and
 * whose factory makes a new shared pin on each call rather than handing out a common one.
 */
#include "kits/location/ZQMyLocationAnnotation.h"

#include "records/ZQCustomerModel.h"
#include "records/ZQDRInfoResult.h"

ZQMyLocationAnnotation::ZQMyLocationAnnotation() : icon(QStringLiteral("pic_img_9"))
{
    title = QStringLiteral(" ");
}

ZQMyLocationAnnotation::~ZQMyLocationAnnotation() = default;

std::shared_ptr<ZQMyLocationAnnotation> ZQMyLocationAnnotation::myLocationAnnotation()
{
    return std::make_shared<ZQMyLocationAnnotation>();
}

ZQCustomerAnnotation::ZQCustomerAnnotation() = default;
ZQCustomerAnnotation::~ZQCustomerAnnotation() = default;

ZQLocationAnnotation::ZQLocationAnnotation() = default;
ZQLocationAnnotation::~ZQLocationAnnotation() = default;
