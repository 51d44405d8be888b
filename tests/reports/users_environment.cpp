// The prints and exports of this test program run as they run on the users'
// machines: the Italian locale is in the environment before the application object
// starts, which sets the C locale and Qt's system locale from it.

#include "support/italian_environment.h"

namespace {

[[maybe_unused]] const bool kItaliano = testenv::startInItalian();

} // namespace
