#pragma once
// The last way to learn where the service lives: the configuration mail in the stored
// mailboxes, read when no web server and no domain delivered a profile.

#include "webapi/server_entries.h"

// Fills the empty `profile` with the lists of the first complete configuration mail found;
// leaves it empty when there is none. The profile document in the mail is read with
// ParseProfile (profile_upgrade.h).
void ProfileFromMail(ServerProfile& profile);
