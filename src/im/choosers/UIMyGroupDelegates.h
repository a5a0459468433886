#pragma once

#include <QVariantMap>
#include <optional>

// Told by the name form after its request succeeded: nothing on a creation,
// {"groupName": the new name} on a rename.
class UIMyGroupAddViewControllerDelegate {
public:
    virtual ~UIMyGroupAddViewControllerDelegate() = default;
    virtual void popUIMyGroupAddViewController(const std::optional<QVariantMap>& info) = 0;
};

// Told by a follow group's members screen whenever it changed the group
// (a member removed, a new name).
class UIMyGroupMembersViewControllerDelegate {
public:
    virtual ~UIMyGroupMembersViewControllerDelegate() = default;
    virtual void popViewController(const std::optional<QVariantMap>& info) = 0;
};
