// The main window's layout names the client's own views; the tests register them as the
// client does when it starts.

#include "nodes/views/node_view_registration.h"
#include "views/view_registration.h"

namespace {

const bool registered = [] {
    RegisterCustomViews();
    RegisterNodeListViews();
    return true;
}();

}  // namespace
