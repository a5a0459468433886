/*
 * Describes the region tree to the record system: a province's `sub` holds cities and a city's
 * `sub` holds districts. AreaModel is the leaf, so it has no element table.
 */
#include "records/ProvinceModel.h"

#include "records/ZQRecordKinds.h"
#include "records/ZQRecordRegistry.h"

ZQ_DEFINE_ELEMENT_TABLE(CityModel, {"sub", "AreaModel"})
ZQ_DEFINE_ELEMENT_TABLE(ProvinceModel, {"sub", "CityModel"})

void registerRegionRecords()
{
    ZQRecordRegistry::registerKind<AreaModel>();
    ZQRecordRegistry::registerKind<CityModel>();
    ZQRecordRegistry::registerKind<ProvinceModel>();
}
