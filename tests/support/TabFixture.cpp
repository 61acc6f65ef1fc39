/*
 * Wraps the model fixture's set-up, reset and end with a confirmer and a clipboard recorder.
 */
#include "TabFixture.h"

#include "kit/Clipboard.h"

TabFixture::TabFixture(bool admin) : ModelFixture(admin)
{
    Confirmer::install(&confirmer);
    Clipboard::install([this](const QString& s) { copied.append(s); });
}

TabFixture::~TabFixture() { end(); }

void TabFixture::reset()
{
    // Open questions go first, so whatever declining them counts or copies is cleared below.
    while (confirmer.answer(false)) {
    }
    while (confirmer.dismiss()) {
    }
    ModelFixture::reset();
    copied.clear();
}

void TabFixture::end()
{
    if (!session)
        return;
    Clipboard::install({});
    Confirmer::install(nullptr);
    ModelFixture::end();
}
