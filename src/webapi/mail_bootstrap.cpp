#include "webapi/mail_bootstrap.h"

// The mailbox reader is not part of the client yet: no mailbox is searched, so the profile
// stays empty and the caller keeps its current lists.
void ProfileFromMail(ServerProfile&) {}
