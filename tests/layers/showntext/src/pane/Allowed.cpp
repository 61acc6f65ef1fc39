#include "kit/Label.h"
// A QLabel named in a comment, or setWindowTitle( in one, is not code.
void allowed(QWidget* w, QLineEdit* e, Label* l)
{
    ShownText::setWindowTitle(w, QStringLiteral("QLabel"));
    ShownText::setPlaceholder(e, QStringLiteral("setPlaceholderText(x)"));
    l->setText(QStringLiteral("a QLabel"));
    auto* m = new Label(w);
    (void)m;
}
void allowedMenu(QWidget* w)
{
    QMenu* m = new Menu(w);
    (void)m;
}
