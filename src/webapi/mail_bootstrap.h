#pragma once
// The last way to learn where the service lives: the configuration mail in the stored
// mailboxes, read when no web server and no domain delivered a profile.

#include "webapi/server_entries.h"

// Fills the empty `profile` with the lists of the first complete configuration mail (one that
// names mailboxes, web servers and domains) found in the stored mailboxes, tried in table order
// (an empty table is seeded first); leaves it empty when there is none. Nothing is written and
// no failure is reported: the caller installs and stores whatever the profile holds.
void ProfileFromMail(ServerProfile& profile);
