// The first-run question.
#include "warning.h"

WarningAnswer ShowContentWarning() { return YES; }
