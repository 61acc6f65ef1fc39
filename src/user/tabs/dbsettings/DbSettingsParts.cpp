/*
 * Builds a title and its explanation as a loose layout: the labels are handed the parent, while
 * the caller must add the returned layout to its own.
 */
#include "user/tabs/dbsettings/DbSettingsParts.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"

#include <QVBoxLayout>

QVBoxLayout* DbSettingsParts::titled(const QString& title, const QString& sub, QWidget* parent)
{
    auto* v = new QVBoxLayout;
    v->setSpacing(2);
    v->addWidget(Label::plain(title, PGFont::system(12, QFont::Medium), Theme::text(), parent));
    v->addWidget(Label::wrapped(sub, PGFont::system(11), Theme::faint(), parent));
    return v;
}
