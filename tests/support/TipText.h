#pragma once

#include <QString>
#include <QTextDocument>

// What a tooltip shows of its text: the tooltip label, like any label in the
// automatic format, reads the text as rich text when Qt::mightBeRichText says
// so, else shows it as written. A name shows literally when this gives it back.
inline QString shownTip(const QString& tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}

// A name from the server that is markup, a link and a local image at once.
inline QString hostileName()
{
    return QStringLiteral("<a href=\"x\">link</a> <img src=\"/dev/zero\">");
}
