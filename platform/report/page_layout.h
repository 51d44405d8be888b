#pragma once
// The layout of a report: the bands onto pages. It walks the data sets level
// by level, opens and closes the groups, prints the page headers and footers,
// repeats the master bands on the pages their rows go on to, moves a band
// that does not fit to the next page or cuts a tall one between the lines of
// its texts, keeps rows together, and lays each text out in its box. What the
// texts say and what the sums hold comes from the evaluation (evaluation.h).

#include "platform/report/prepared.h"

namespace report {

class Report;

// The pages of the report from its data as they stand; throws ExpressionError.
PreparedReport prepareReport(Report& r);

} // namespace report
