/*
 * Hands a bare string to text editors, where setHtml and setMarkdown read it as markup.
 */
#include "kit/Held.h"
void refused(QPlainTextEdit* e, QTextEdit* rich, const QString& t)
{
    e->setPlainText(t);
    e->appendPlainText(t + QStringLiteral("\n"));
    rich->setHtml(t);
    rich->append(t);
    rich->document()->setMarkdown(t);
}
