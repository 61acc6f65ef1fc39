#pragma once
#include "core/mesh/AllowedUse.h"
