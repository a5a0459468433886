#pragma once

#include "CrmAppTest.h"
#include "device/CLLocationManager.h"
#include "device/Reachability.h"
#include "sdk/GeoCodeSearch.h"

// The whole client with scripted position fixes (CLLocationManager::deliverToAll)
// and the geocoder answering from the client's places table.
class MapAppTest : public CrmAppTest {
protected:
    void SetUp() override
    {
        CrmAppTest::SetUp();
        CLLocationManager::setScripted(true);
        GeoCodeSearch::resetForTesting();
    }
    void TearDown() override
    {
        CLLocationManager::setScripted(false);
        GeoCodeSearch::resetForTesting();
        Reachability::setForcedReachable(std::nullopt);
        CrmAppTest::TearDown();
    }
};
