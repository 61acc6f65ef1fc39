#pragma once

// The drawer's tabs and the models behind them share one context; it lives in
// core so that a tab's model can take it.
#include "core/TabContext.h"
