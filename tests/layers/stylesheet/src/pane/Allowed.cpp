// What product code may do: clear a sheet, read one, and name the call in a
// comment, setStyleSheet("QLabel { color: red; }"), or in a string.
#include "kit/Look.h"

void allowed(QWidget* w)
{
    w->setStyleSheet(QString());
    w->setStyleSheet({});
    const QString kept = w->styleSheet();
    const char* text = "w->setStyleSheet(sheet)";
    bareLook(w);
}
