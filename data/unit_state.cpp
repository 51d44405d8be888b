/*
 * The one global instance that the page handlers share through extern.
 */
#include "data/unit_state.h"

QuotrixpState quotrixp;
