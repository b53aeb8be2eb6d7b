/*
 * Registers each list view class with the skin's view factory under its class name, so a layout
 * naming that class gets a new instance.
 */
#include "nodes/views/node_view_registration.h"

#include "nodes/views/group_list_views.h"
#include "nodes/views/node_list_views.h"
#include "skin/skin_factory.h"

namespace {
// The factory is given a lambda that creates a default-constructed View with new.
template <class View>
void Register(const wchar_t* className) {
    CSkinFactory::GetInstance()->Register(className, [] { return new View; });
}
}  // namespace

void RegisterNodeListViews() {
    Register<CNetGroupListView>(L"CNetGroupListView");
    Register<CNetNodeListView>(L"CNetNodeListView");
    Register<CBridgeGroupListView>(L"CBridgeGroupListView");
    Register<CBridgeNodeListView>(L"CBridgeNodeListView");
}
