#pragma once
#include "core/billing/Fmt.h"
#include "core/records/Rec.h"
