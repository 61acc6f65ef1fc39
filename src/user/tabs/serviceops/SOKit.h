#pragma once

// The operations view kit. Segments, copy buttons and switches are the app's
// one implementation of each; the rest are small widgets of their own.
#include "kit/controls/PGCopyButton.h"
#include "kit/controls/PGSegmented.h"
#include "kit/controls/PGSwitch.h"
#include "user/tabs/serviceops/SOField.h"
#include "user/tabs/serviceops/SOHeader.h"
#include "user/tabs/serviceops/SOInputBox.h"
#include "user/tabs/serviceops/SOSpinner.h"
#include "user/tabs/serviceops/SOWarn.h"

using SOSegmented = PGSegmented;
using SOCopy = PGCopyButton;
using SOSwitch = PGSwitch;
