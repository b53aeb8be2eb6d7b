#pragma once
// The process-wide state the web client keeps between calls: the database location and the
// two current server lists. Tests start from a fresh database and empty lists, and empty the
// lists again at the end so that no test sees another's entries.

#include "app/paths.h"
#include "support/temp_folder.h"
#include "webapi/shared_server_list.h"

namespace test_support {

inline void ClearServerLists() {
    CurrentWebServers().Assign({});
    CurrentDomains().Assign({});
}

// The database goes into `folder`; both lists are emptied.
inline void UseFreshClientState(const TempFolder& folder) {
    SetProcessPaths(folder.WideFolder(), folder.WideFolder());
    ClearServerLists();
}

}  // namespace test_support
