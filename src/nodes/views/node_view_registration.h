#pragma once
// Makes the node and bridge list views known to the skin's view factory (see
// RegisterCustomViews for why the client's start calls this explicitly).

// CNetGroupListView, CNetNodeListView, CBridgeGroupListView, CBridgeNodeListView.
void RegisterNodeListViews();
