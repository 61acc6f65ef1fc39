#include "core/PlainTip.h"

#include "core/Text.h"

#include <QTextDocument>

QString plainTip(const QString& whole)
{
    // A tooltip is shaped whole as well: a text of megabytes shows its start.
    const QString text = Text::shownLinesSlice(whole, 8);
    // The same test the tooltip label makes: Qt::mightBeRichText reads only
    // the first line, up to its first tag, however long that line is.
    if (!Qt::mightBeRichText(text))
        return text;
    // pre-wrap keeps every space and newline of the text and still wraps a
    // line wider than the tooltip; the escaped text holds no tag or entity.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
