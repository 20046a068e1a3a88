#pragma once

#include "ui/Distributor.h"
#include "tree/TreeData.h"

namespace sorvik::component
{
/**
    What a device page offers everything it builds (strips, header, editor windows,
    wizards, settings sections, update windows): its parameter tree and its tick list.
    A page hands itself on as DeviceRoot&; the page outlives everything that holds it.

    The tree data is the page's own member for the page's whole life; its root is null
    until the page has built the tree. The tree is written through its root group.
*/
class DeviceRoot
{
public:
    virtual const tree::TreeData& getTreeData() const = 0;

    Distributor distributor;

protected:
    // A page is never destroyed through its DeviceRoot part.
    ~DeviceRoot() = default;
};

/**
    The base of the components that need their page. findPage<Page>() reaches the
    concrete page for what DeviceRoot does not offer; it is null when the root is a page
    of another class, and callers then do nothing.
*/
class DeviceRootReferrer
{
public:
    explicit DeviceRootReferrer (DeviceRoot& root) noexcept
        : deviceRoot (root)
    {
    }

    template <typename Page>
    Page* findPage() const noexcept
    {
        return dynamic_cast<Page*> (&deviceRoot);
    }

protected:
    DeviceRoot& deviceRoot;
};
} // namespace sorvik::component
