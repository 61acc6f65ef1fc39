#pragma once

// The form controls of the service configuration tabs. Where a control is the
// page kit's own, the name stands for it; the controls that differ have their
// own classes in this folder.

#include "kit/controls/PGCopyButton.h"
#include "kit/controls/PGFieldLabel.h"
#include "kit/controls/PGIcon.h"
#include "kit/controls/PGSegmented.h"
#include "kit/controls/PGTextArea.h"
#include "kit/feedback/PGBanner.h"
#include "kit/frames/PGRule.h"
#include "user/tabs/serviceconfig/SFHead.h"
#include "user/tabs/serviceconfig/SFInput.h"
#include "user/tabs/serviceconfig/SFIntInput.h"
#include "user/tabs/serviceconfig/SFRevealRow.h"
#include "user/tabs/serviceconfig/SFSecretInput.h"
#include "user/tabs/serviceconfig/SFSection.h"
#include "user/tabs/serviceconfig/SFSpinner.h"
#include "user/tabs/serviceconfig/SFSwitch.h"

using SFField = PGFieldLabel;       // upper-case caption, content, optional hint
using SFSegment = PGSegmented;      // one segment per option; a click reports its value
using SFBanner = PGBanner;          // a symbol and a wrapping, selectable text on a tint
using SFIconButton = PGIcon;        // an icon-only button with a tooltip
using SFCopyButton = PGCopyButton;  // copies its value; a check mark for 1.5 s
using SFDivider = PGRule;           // a hairline across the full width
using SFCodeEditor = PGTextArea;    // a plain-text editor reporting every edit
