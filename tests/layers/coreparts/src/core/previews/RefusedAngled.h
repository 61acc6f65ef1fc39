#pragma once
#include <core/billing/Fmt.h>
