#pragma once
// The three tables of config.db that remember where the service lives. Each operation opens
// the database, runs its statements one by one (no transaction) and closes it again; a
// database failure ends the operation with false.

#include <vector>

#include "webapi/server_entries.h"

// Replaces the current web server list with the table's rows, quickest first, when the table
// has any. True when the current list is not empty afterwards.
bool LoadWebServers();

// The same for the current domain list; an empty table leaves the built-in domains in place.
bool LoadWebDomains();

// Fills `mailboxes` with the table's rows in table order, seeding the table first when it is
// empty. True when the list is not empty.
bool LoadMailServers(std::vector<MailServerEntry>& mailboxes);

// Replaces, list by list, the tables whose list in the profile is not empty.
bool RewriteFromProfile(ServerProfile profile);
