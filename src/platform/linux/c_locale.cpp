#include "platform/c_locale.h"

#include <locale.h>

namespace platform {

namespace {

// Made once and never freed: threads may still format while the process ends.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

}  // namespace

// A locale that could not be made leaves the thread's locale as it is (uselocale(0) only asks).
ScopedCLocale::ScopedCLocale() : previous_(uselocale(CLocale())) {}

ScopedCLocale::~ScopedCLocale() {
    uselocale(static_cast<locale_t>(previous_));
}

}  // namespace platform
