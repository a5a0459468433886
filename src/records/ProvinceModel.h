#pragma once

#include "records/ZQRecord.h"

// The administrative region tree: provinces, their cities, the cities'
// districts. `key` is what a customer stores in `State`, `City`, `District`.

class AreaModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(value, Value)
    ZQ_TEXT(key, Key)
};

class CityModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(value, Value)
    ZQ_TEXT(key, Key)
    ZQ_LIST(sub, Sub)
    ZQ_ELEMENT_TABLE
};

class ProvinceModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(value, Value)
    ZQ_TEXT(key, Key)
    ZQ_LIST(sub, Sub)
    ZQ_ELEMENT_TABLE
};
