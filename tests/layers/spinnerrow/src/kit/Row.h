#pragma once
// The kit itself is left alone: LoadingRow is built here.
#include <QHBoxLayout>
inline void loadingRow(QWidget* w)
{
    auto* row = new QHBoxLayout(w);
    row->addStretch(1);
    row->addWidget(new Spinner(16, w));
    row->addStretch(1);
}
