// Spinners that are not loading rows: beside a button, stacked over a
// label, over a button's face, with two labels; and LoadingRow itself. A
// comment may show one: row->addWidget(new Spinner(12)); row->addStretch(1);
#include "kit/Row.h"

void toolbar(QWidget* bar)
{
    auto* row = new QHBoxLayout(bar);
    row->addWidget(new Spinner(14, bar));
    row->addWidget(new PrimaryButton(QStringLiteral("Deploy Now"), bar));
    row->addStretch(1);
}

void stacked(QWidget* overlay)
{
    auto* col = new QVBoxLayout(overlay);
    col->addStretch(1);
    col->addWidget(new Spinner(20, overlay), 0, Qt::AlignHCenter);
    col->addWidget(new Label(QStringLiteral("Creating service..."), overlay), 0, Qt::AlignHCenter);
    col->addStretch(1);
}

void onButton(QWidget* bar)
{
    m_refresh = new GhostButton(QString(), bar);
    auto* face = new QHBoxLayout(m_refresh);
    face->setContentsMargins(0, 0, 0, 0);
    m_spin = new Spinner(12, m_refresh);
    face->addWidget(m_spin, 0, Qt::AlignCenter);
}

void measuring(QVBoxLayout* l, bool known)
{
    auto* row = new QHBoxLayout;
    if (!known) {
        row->addWidget(new Spinner(10));
        row->addWidget(Label::plain(QStringLiteral("measuring…"), PGFont::system(10.5), Theme::faint(), nullptr));
    } else {
        row->addWidget(Label::plain(QStringLiteral("1.00 GB used"), PGFont::system(10.5), Theme::muted(), nullptr));
    }
    row->addStretch(1);
    l->addLayout(row);
}

void kitRow(QVBoxLayout* col)
{
    col->addWidget(new LoadingRow(LoadingRow::busy(QMargins(16, 16, 16, 16)), std::nullopt));
}
