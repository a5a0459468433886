#pragma once

#include <memory>

class ZQLBSLocationModel;

// Receives the place chosen on the location setter: the whole place, or
// only its coordinate (name and address empty) when the user keeps the
// address already typed.
class ZQLocationViewControllerDelegate {
public:
    virtual ~ZQLocationViewControllerDelegate() = default;
    virtual void didSelectionLocation(const std::shared_ptr<ZQLBSLocationModel>& place) = 0;
};
