#pragma once

// Tooltips guess whether their text is rich text. Every tooltip goes through
// plainTip (defined in core, so that item models without widgets use the same
// function): a name from the server shows as written, never as markup.
#include "core/PlainTip.h"
